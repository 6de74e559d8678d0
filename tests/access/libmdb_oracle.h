// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::access {

// libmdb's command-line tools (Debian mdbtools) as a second opinion on real Access files.
struct OracleScalar {
  enum Kind { String, Number, Boolean } kind = String;
  std::string text;  // string contents (UTF-8), number as printed, "true"/"false"
};
using OracleRow = std::map<std::string, OracleScalar>;  // mdb-json leaves out null cells

bool LibmdbAvailable();
std::vector<std::string> LibmdbTables(const std::string& file);  // user tables
long LibmdbCount(const std::string& file, const std::string& table);
// Rows of mdb-json with dates as YYYY-MM-DDTHH:MM:SS. nullopt if its output is not JSON.
std::optional<std::vector<OracleRow>> LibmdbRows(const std::string& file, const std::string& table);

}  // namespace velmora::access
