// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora {

// The bytes of a data link file: UTF-16 LE, with the byte-order mark unless told otherwise.
inline std::vector<std::uint8_t> Utf16LeBytes(std::u16string_view text, bool byteOrderMark = true) {
  std::vector<std::uint8_t> bytes;
  if (byteOrderMark) bytes = {0xFF, 0xFE};
  for (char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

}  // namespace velmora
