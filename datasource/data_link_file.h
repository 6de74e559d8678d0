#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "connection_string.h"

namespace velmora {

// A data link (.udl) file: UTF-16 LE with a byte-order mark, an "[oledb]" line, comment lines
// starting with ';', then the connection string. Returns that string as UTF-8; throws
// std::runtime_error with a message naming the file when it is missing or malformed.
std::string ReadDataLinkFile(const std::string& path);
std::string ParseDataLinkBytes(std::span<const std::uint8_t> bytes, std::string_view displayName);

// A connection string's "File Name" names a data link file: its properties are used, with
// the other keys given beside "File Name" taking precedence. Other strings pass unchanged.
ConnectionProperties ResolveDataLink(ConnectionProperties properties);

}  // namespace velmora
