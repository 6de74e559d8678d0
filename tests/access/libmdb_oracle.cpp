#include "libmdb_oracle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "access/utf8_append.h"

namespace velmora::access {
namespace {

std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Run(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

// mdb-json writes one object per row but leaves control characters inside strings raw,
// so this reads a stream of objects and accepts them.
class JsonStream {
public:
  explicit JsonStream(const std::string& text) : s_(text) {}

  bool Rows(std::vector<OracleRow>& rows) {
    for (Skip(); i_ < s_.size(); Skip()) {
      OracleRow row;
      if (!Object(row)) return false;
      rows.push_back(std::move(row));
    }
    return true;
  }

private:
  void Skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }
  bool Eat(char c) {
    Skip();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool Object(OracleRow& row) {
    if (!Eat('{')) return false;
    if (Eat('}')) return true;
    do {
      std::string key;
      OracleScalar value;
      if (!Eat('"') || !String(key) || !Eat(':') || !Scalar(value)) return false;
      row[key] = value;
    } while (Eat(','));
    return Eat('}');
  }
  bool Scalar(OracleScalar& value) {
    Skip();
    if (Eat('"')) {
      value.kind = OracleScalar::String;
      return String(value.text);
    }
    for (const char* word : {"true", "false"}) {
      if (s_.compare(i_, std::strlen(word), word) == 0) {
        value = {OracleScalar::Boolean, word};
        i_ += std::strlen(word);
        return true;
      }
    }
    std::size_t start = i_;
    while (i_ < s_.size() && std::strchr("+-.0123456789eE", s_[i_]) != nullptr) ++i_;
    value = {OracleScalar::Number, s_.substr(start, i_ - start)};
    return i_ > start;
  }
  bool Hex4(char16_t& unit) {
    if (i_ + 4 > s_.size()) return false;
    unit = static_cast<char16_t>(std::strtoul(s_.substr(i_, 4).c_str(), nullptr, 16));
    i_ += 4;
    return true;
  }
  bool String(std::string& out) {  // after the opening quote
    std::u16string units;
    while (i_ < s_.size() && s_[i_] != '"') {
      char c = s_[i_++];
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (i_ >= s_.size()) return false;
      char e = s_[i_++];
      if (e == 'u') {
        char16_t unit;
        if (!Hex4(unit)) return false;
        units.assign(1, unit);
        if (unit >= 0xD800 && unit <= 0xDBFF && s_.compare(i_, 2, "\\u") == 0) {
          i_ += 2;
          if (!Hex4(unit)) return false;
          units.push_back(unit);
        }
        AppendUtf16AsUtf8(units, out);
      } else {
        const char* from = "\"\\/bfnrt";
        const char* to = "\"\\/\b\f\n\r\t";
        const char* at = std::strchr(from, e);
        if (at == nullptr) return false;
        out.push_back(to[at - from]);
      }
    }
    return i_++ < s_.size();
  }

  const std::string& s_;
  std::size_t i_ = 0;
};

}  // namespace

bool LibmdbAvailable() { return std::system("command -v mdb-json >/dev/null 2>&1") == 0; }

std::vector<std::string> LibmdbTables(const std::string& file) {
  std::vector<std::string> tables;
  std::string output = Run("mdb-tables -1 " + Quote(file));
  std::size_t start = 0;
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    if (end > start) tables.push_back(output.substr(start, end - start));
  }
  return tables;
}

long LibmdbCount(const std::string& file, const std::string& table) {
  return std::strtol(Run("mdb-count " + Quote(file) + " " + Quote(table)).c_str(), nullptr, 10);
}

std::optional<std::vector<OracleRow>> LibmdbRows(const std::string& file, const std::string& table) {
  std::string output = Run("mdb-json -D '%Y-%m-%dT%H:%M:%S' -T '%Y-%m-%dT%H:%M:%S' " + Quote(file) + " " + Quote(table));
  std::vector<OracleRow> rows;
  if (!JsonStream(output).Rows(rows)) return std::nullopt;
  return rows;
}

}  // namespace velmora::access
