#pragma once

#include <optional>
#include <string>

#include "odbc_handle.h"

namespace velmora {

// Reads the whole value of a column of the current row with SQLGetData, piece after piece, so
// nothing is cut however long it is. `buffer` is scratch that keeps its size between calls (no
// allocation per row once warm). Returns the value's length in bytes (terminator excluded), or
// null for NULL.
std::optional<std::size_t> GetWholeValue(const OdbcHandle& statement, SQLUSMALLINT column,
                                         SQLSMALLINT cType, std::string& buffer);

}  // namespace velmora
