#pragma once

#include <string>

#include "access/byte_view.h"
#include "access/database.h"

namespace velmora::access {

// Memo and OLE values: a 12-byte header in the row, then the bytes inline, in one row of
// another page, or in a chain of rows. Replaces `out` with the whole value, of any length.
void ReadLongValue(const Database& db, const ByteView& field, std::string& out);

}  // namespace velmora::access
