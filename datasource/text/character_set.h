// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora::text {

class TextBytes;

inline constexpr std::uint32_t kUtf8 = 65001;
inline constexpr std::uint32_t kUtf16Le = 1200;
inline constexpr std::uint32_t kUtf16Be = 1201;
// The Chinese desktop's ANSI and OEM code page, read as GB18030 (its superset).
inline constexpr std::uint32_t kChineseAnsi = 936;

struct ByteOrderMark {
  std::uint32_t codePage = 0;
  std::size_t length = 0;
};

// The code page a byte order mark at the start of `head` names (UTF-8, UTF-16 LE/BE).
std::optional<ByteOrderMark> FindByteOrderMark(std::string_view head);

// A schema.ini CharacterSet value: ANSI and OEM (the Chinese desktop's 936), UNICODE
// (UTF-16 LE), UTF-8 or 65001, or any code page number. nullopt for anything else.
std::optional<std::uint32_t> CodePageOfCharacterSet(std::string_view value);

struct Utf8Check {
  std::size_t validLength = 0;  // the longest prefix of whole, valid sequences
  bool invalid = false;         // false: what follows it is the start of a cut-off sequence
};
Utf8Check CheckUtf8(std::string_view bytes);

// How a file's text is encoded: a byte order mark decides; else `declared` (schema.ini's
// CharacterSet); else UTF-8 when every byte of the file is valid UTF-8, otherwise the Chinese
// ANSI code page. Reads the file only in the last case, up to the first invalid byte, and
// leaves it rewound.
struct TextEncoding {
  std::uint32_t codePage = kUtf8;
  std::size_t markLength = 0;
};
TextEncoding FindTextEncoding(TextBytes& bytes, std::optional<std::uint32_t> declared);

}  // namespace velmora::text
