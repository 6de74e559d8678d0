#include "access/utf8_append.h"

#include <cstdint>

namespace velmora::access {
namespace {

char* WriteCodePoint(char32_t c, char* at) {
  if (c < 0x80) {
    *at++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *at++ = static_cast<char>(0xC0 | c >> 6);
    *at++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *at++ = static_cast<char>(0xE0 | c >> 12);
    *at++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *at++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *at++ = static_cast<char>(0xF0 | c >> 18);
    *at++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    *at++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *at++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return at;
}

// Shared by both entry points: `unit(i)` yields the i-th code unit. Writes into room made
// up front (3 bytes per unit covers every case) and trims after: this runs for every cell.
template <typename UnitAt>
void AppendUnits(std::size_t count, UnitAt unit, std::string& out) {
  std::size_t start = out.size();
  out.resize(start + 3 * count);
  char* at = out.data() + start;
  for (std::size_t i = 0; i < count; ++i) {
    char16_t u = unit(i);
    if (u < 0x80) {
      *at++ = static_cast<char>(u);
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00 &&
               unit(i + 1) <= 0xDFFF) {
      char32_t c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      at = WriteCodePoint(c, at);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      at = WriteCodePoint(0xFFFD, at);
    } else {
      at = WriteCodePoint(u, at);
    }
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
}

}  // namespace

void AppendUtf16AsUtf8(std::span<const char16_t> units, std::string& out) {
  AppendUnits(units.size(), [&](std::size_t i) { return units[i]; }, out);
}

void AppendUtf16LeBytesAsUtf8(std::span<const std::uint8_t> bytes, std::string& out) {
  AppendUnits(bytes.size() / 2,
              [&](std::size_t i) {
                return static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
              },
              out);
}

}  // namespace velmora::access
