#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Appends native-endian UTF-16 (as ODBC's SQLWCHAR holds it on unixODBC) as UTF-8; an unpaired
// surrogate becomes U+FFFD and a trailing odd byte is dropped.
void AppendUtf16AsUtf8(std::string_view utf16Bytes, std::string& out);

}  // namespace velmora
