// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace velmora {

class SnapshotBuilder;

struct TableListEntry {
  std::string name;
  std::string type;  // "TABLE", "SYSTEM TABLE", "ACCESS TABLE", "VIEW", "LINK", ...
};

// What the login dialog gathered; handed to the provider once and then wiped.
struct LoginCredentials {
  std::string userName;
  std::string password;
};

// One open database behind the connection. Errors are thrown with the provider's own text.
class Provider {
public:
  virtual ~Provider() = default;
  virtual std::vector<TableListEntry> Tables() = 0;
  // Reads every column name and every row of the table into `out`.
  virtual void ReadTable(const std::string& tableName, SnapshotBuilder& out) = 0;
};

}  // namespace velmora
