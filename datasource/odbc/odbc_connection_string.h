// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "provider.h"

namespace velmora {

// One keyword=value pair of an ODBC connection string, the value without its braces.
struct OdbcAttribute {
  std::string key;
  std::string value;
};

// Splits by ODBC's rules: pairs separated by ';', a value in braces may hold ';' and '=' and
// writes '}' as "}}". Keys are trimmed; later pairs with a known key do not replace earlier ones
// here, the driver decides.
std::vector<OdbcAttribute> ParseOdbcConnectionString(std::string_view text);

// The value of `key` (compared without ASCII case), or null.
const std::string* FindOdbcAttribute(const std::vector<OdbcAttribute>& attributes, std::string_view key);

// Whether a connection string is for ODBC: its Provider is MSDASQL, or it has none and names a
// Driver or a DSN. Such strings follow ODBC's quoting (braces), not OLE DB's.
bool IsOdbcConnectionString(std::string_view connectionString);

// The user name the login dialog starts with: the string's UID, empty without one.
std::string OdbcLoginUserName(std::string_view connectionString);

// The drivers whose defaults we change so that reading is safe and streams.
enum class OdbcDriverKind { Other, Sqlite3, PostgreSql };

// Tells the driver from its name in odbcinst.ini or the path of its library.
OdbcDriverKind OdbcDriverKindOf(std::string_view driver);

// The string handed to SQLDriverConnect: for the known drivers first the settings the user did
// not give (SQLite3 must not create a missing file and steps through rows, psqlODBC reads
// through a cursor in blocks and gives booleans as BIT), then the typed pairs without an OLE DB
// "Provider" key, then the login's user name and password as UID and PWD (replacing the typed
// ones).
std::string OdbcDriverConnectString(std::string_view connectionString, const LoginCredentials* login,
                                    OdbcDriverKind driver);

}  // namespace velmora
