#include "odbc_get_data.h"

#include <algorithm>

namespace velmora {

std::size_t TerminatorBytes(SQLSMALLINT cType) {
  return cType == SQL_C_CHAR ? 1 : cType == SQL_C_WCHAR ? 2 : 0;
}

std::optional<std::size_t> GetWholeValue(const OdbcHandle& statement, SQLUSMALLINT column,
                                         SQLSMALLINT cType, std::string& buffer) {
  const std::size_t terminator = TerminatorBytes(cType);
  if (buffer.size() < 256) buffer.resize(256);
  std::size_t used = 0;
  for (;;) {
    const std::size_t room = buffer.size() - used;
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(statement.Get(), column, cType, buffer.data() + used,
                                    static_cast<SQLLEN>(room), &indicator);
    if (rc == SQL_NO_DATA) return used;
    statement.Check(rc, "SQLGetData");
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    if (indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) + terminator <= room) {
      return used + static_cast<std::size_t>(indicator);
    }
    // The piece filled the room (less its terminator); grow for the rest.
    used += room - terminator;
    std::size_t wanted = buffer.size() * 2;
    if (indicator != SQL_NO_TOTAL) {
      const std::size_t rest = static_cast<std::size_t>(indicator) - (room - terminator);
      wanted = std::max(wanted, used + rest + terminator);
    }
    buffer.resize(wanted);
  }
}

}  // namespace velmora
