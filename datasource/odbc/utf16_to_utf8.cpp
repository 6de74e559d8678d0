#include "utf16_to_utf8.h"

#include <cstdint>
#include <cstring>

namespace velmora {
namespace {

char16_t UnitAt(std::string_view bytes, std::size_t index) {
  char16_t unit;
  std::memcpy(&unit, bytes.data() + index * 2, 2);
  return unit;
}

}  // namespace

void AppendUtf16AsUtf8(std::string_view utf16Bytes, std::string& out) {
  const std::size_t count = utf16Bytes.size() / 2;
  for (std::size_t i = 0; i < count; ++i) {
    char32_t c = UnitAt(utf16Bytes, i);
    if (c >= 0xD800 && c <= 0xDFFF) {
      const char16_t next = i + 1 < count ? UnitAt(utf16Bytes, i + 1) : 0;
      if (c < 0xDC00 && next >= 0xDC00 && next <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      } else {
        c = 0xFFFD;
      }
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

}  // namespace velmora
