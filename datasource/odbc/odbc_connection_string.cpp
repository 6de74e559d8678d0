// SPDX-License-Identifier: GPL-3.0-or-later
#include "odbc_connection_string.h"

#include <algorithm>

#include "ascii_case.h"
#include "blank_trim.h"

namespace velmora {
namespace {

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         }) != text.end();
}

// Reads a braced value starting at the '{'; an unclosed brace runs to the end.
std::string ReadBracedValue(std::string_view text, std::size_t& pos) {
  std::string value;
  ++pos;
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c == '}') {
      if (pos < text.size() && text[pos] == '}') {
        value += '}';
        ++pos;
        continue;
      }
      break;
    }
    value += c;
  }
  // Anything between the closing brace and the next ';' is not part of the value.
  const std::size_t end = text.find(';', pos);
  pos = end == std::string_view::npos ? text.size() : end;
  return value;
}

bool NeedsBraces(std::string_view value) {
  return !value.empty() &&
         (value.find_first_of(";{}") != std::string_view::npos ||
          IsBlank(value.front()) || IsBlank(value.back()));
}

void AppendAttribute(std::string& out, std::string_view key, std::string_view value) {
  if (!out.empty()) out += ';';
  out += key;
  out += '=';
  if (!NeedsBraces(value)) {
    out += value;
    return;
  }
  out += '{';
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  out += '}';
}

}  // namespace

std::vector<OdbcAttribute> ParseOdbcConnectionString(std::string_view text) {
  std::vector<OdbcAttribute> attributes;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t equals = text.find('=', pos);
    const std::size_t semicolon = text.find(';', pos);
    if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
      // A segment without '=' carries nothing; skip it.
      if (semicolon == std::string_view::npos) break;
      pos = semicolon + 1;
      continue;
    }
    OdbcAttribute attribute{std::string(TrimBlanks(text.substr(pos, equals - pos))), {}};
    pos = equals + 1;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos < text.size() && text[pos] == '{') {
      attribute.value = ReadBracedValue(text, pos);
    } else {
      const std::size_t end = std::min(text.find(';', pos), text.size());
      attribute.value = std::string(TrimBlanks(text.substr(pos, end - pos)));
      pos = end;
    }
    if (pos < text.size()) ++pos;  // the ';'
    if (!attribute.key.empty()) attributes.push_back(std::move(attribute));
  }
  return attributes;
}

const std::string* FindOdbcAttribute(const std::vector<OdbcAttribute>& attributes, std::string_view key) {
  for (const OdbcAttribute& attribute : attributes) {
    if (EqualsIgnoringAsciiCase(attribute.key, key)) return &attribute.value;
  }
  return nullptr;
}

bool IsOdbcConnectionString(std::string_view connectionString) {
  const auto attributes = ParseOdbcConnectionString(connectionString);
  if (const std::string* provider = FindOdbcAttribute(attributes, "Provider")) {
    // "MSDASQL" or a versioned "MSDASQL.1".
    const std::string_view name = TrimBlanks(*provider);
    return EqualsIgnoringAsciiCase(name.substr(0, name.find('.')), "MSDASQL");
  }
  return FindOdbcAttribute(attributes, "Driver") || FindOdbcAttribute(attributes, "DSN");
}

std::string OdbcLoginUserName(std::string_view connectionString) {
  const auto attributes = ParseOdbcConnectionString(connectionString);
  const std::string* uid = FindOdbcAttribute(attributes, "UID");
  return uid ? *uid : std::string();
}

OdbcDriverKind OdbcDriverKindOf(std::string_view driver) {
  if (ContainsIgnoringCase(driver, "sqlite3")) return OdbcDriverKind::Sqlite3;
  if (ContainsIgnoringCase(driver, "postgres") || ContainsIgnoringCase(driver, "psqlodbc")) {
    return OdbcDriverKind::PostgreSql;
  }
  return OdbcDriverKind::Other;
}

std::string OdbcDriverConnectString(std::string_view connectionString, const LoginCredentials* login,
                                    OdbcDriverKind driver) {
  const auto attributes = ParseOdbcConnectionString(connectionString);
  std::string out;
  // Room for everything at once: growing would leave copies of the password in freed memory.
  // Braces at most double a value and add a few bytes per key.
  const std::size_t loginBytes = login ? login->userName.size() + login->password.size() : 0;
  out.reserve(2 * (connectionString.size() + loginBytes) + 8 * attributes.size() + 160);
  // Our settings go first: the SQLite3 driver knows no braces, so a braced value holding ';'
  // (a typed one, or the login's) throws its key search off for every key after it, and a
  // lost NoCreat=1 would create the database file.
  const auto addDefault = [&](std::string_view key, std::string_view value) {
    if (!FindOdbcAttribute(attributes, key)) AppendAttribute(out, key, value);
  };
  switch (driver) {
    case OdbcDriverKind::Sqlite3:
      addDefault("NoCreat", "1");
      addDefault("StepAPI", "1");
      break;
    case OdbcDriverKind::PostgreSql:
      // Without a cursor psqlODBC holds the whole result in memory before the first row.
      if (!FindOdbcAttribute(attributes, "UseDeclareFetch")) {
        AppendAttribute(out, "UseDeclareFetch", "1");
        addDefault("Fetch", "4096");
      }
      addDefault("BoolsAsChar", "0");
      break;
    case OdbcDriverKind::Other:
      break;
  }
  for (const OdbcAttribute& attribute : attributes) {
    if (EqualsIgnoringAsciiCase(attribute.key, "Provider")) continue;
    if (login && (EqualsIgnoringAsciiCase(attribute.key, "UID") || EqualsIgnoringAsciiCase(attribute.key, "PWD"))) continue;
    AppendAttribute(out, attribute.key, attribute.value);
  }
  if (login) {
    AppendAttribute(out, "UID", login->userName);
    AppendAttribute(out, "PWD", login->password);
  }
  return out;
}

}  // namespace velmora
