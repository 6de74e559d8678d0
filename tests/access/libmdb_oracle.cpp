// SPDX-License-Identifier: GPL-3.0-or-later
#include "libmdb_oracle.h"

#include <cstdlib>
#include <stdexcept>

#include "command_output.h"
#include "json_value.h"

namespace velmora::access {

// Runs the mdbtools commands as shell strings and turns their printed output into table names, a
// row count and typed rows. LibmdbAvailable asks the shell whether mdb-json can be found; the
// other functions go by the output text alone, not by the command's exit status. File and table
// names pass through ShellQuote because they become part of a shell command.
bool LibmdbAvailable() { return RunCommand("command -v mdb-json").succeeded; }

std::vector<std::string> LibmdbTables(const std::string& file) {
  std::vector<std::string> tables;
  std::string output = RunCommand("mdb-tables -1 " + ShellQuote(file)).output;
  std::size_t start = 0;
  // A name counts once its newline is found, and an empty line (end == start) is skipped:
  // "A\n\nB\n" gives A and B.
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    if (end > start) tables.push_back(output.substr(start, end - start));
  }
  return tables;
}

long LibmdbCount(const std::string& file, const std::string& table) {
  // strtol stops at the newline after the number, and gives 0 when the output does not start with
  // one.
  return std::strtol(RunCommand("mdb-count " + ShellQuote(file) + " " + ShellQuote(table)).output.c_str(), nullptr, 10);
}

std::optional<std::vector<OracleRow>> LibmdbRows(const std::string& file, const std::string& table) {
  std::string output = RunCommand("mdb-json -D '%Y-%m-%dT%H:%M:%S' -T '%Y-%m-%dT%H:%M:%S' " + ShellQuote(file) +
                                  " " + ShellQuote(table))
                           .output;
  std::vector<JsonValue> objects;
  try {
    objects = ParseJsonStream(output);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
  std::vector<OracleRow> rows;
  for (const JsonValue& object : objects) {
    if (object.kind != JsonValue::Kind::Object) return std::nullopt;
    OracleRow& row = rows.emplace_back();
    for (const auto& [key, value] : object.members) {
      switch (value.kind) {
        case JsonValue::Kind::String: row[key] = {OracleScalar::String, value.text}; break;
        case JsonValue::Kind::Number: row[key] = {OracleScalar::Number, value.text}; break;
        case JsonValue::Kind::Bool: row[key] = {OracleScalar::Boolean, value.boolean ? "true" : "false"}; break;
        // A null adds no key, so it looks the same as a cell mdb-json left out.
        case JsonValue::Kind::Null: break;
        default: return std::nullopt;
      }
    }
  }
  return rows;
}

}  // namespace velmora::access
