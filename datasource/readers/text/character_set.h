// SPDX-License-Identifier: GPL-3.0-or-later
// A text file's encoding: byte order marks, schema.ini's CharacterSet, the UTF-8 guess.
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
inline constexpr std::uint32_t kUtf32Le = 12000;
inline constexpr std::uint32_t kUtf32Be = 12001;
// The Chinese desktop's ANSI and OEM code page, read as GB18030 (its superset).
inline constexpr std::uint32_t kChineseAnsi = 936;

struct ByteOrderMark {
  std::uint32_t codePage = 0;
  std::size_t length = 0;
};

// The code page a byte order mark at the start of `head` names (UTF-8, UTF-16 and UTF-32 LE/BE).
std::optional<ByteOrderMark> FindByteOrderMark(std::string_view head);

// The bytes of one code unit: 2 in UTF-16, 4 in UTF-32, 1 in UTF-8 and the 8-bit code pages.
constexpr std::size_t CodeUnitBytes(std::uint32_t codePage) {
  if (codePage == kUtf16Le || codePage == kUtf16Be) return 2;
  if (codePage == kUtf32Le || codePage == kUtf32Be) return 4;
  return 1;
}
// Whether the code unit's low byte comes first.
constexpr bool IsLittleEndianUnicode(std::uint32_t codePage) { return codePage == kUtf16Le || codePage == kUtf32Le; }
// The code unit `unit` (CodeUnitBytes(codePage) bytes of UTF-16 or UTF-32) as a number.
constexpr std::uint32_t CodeUnitValue(std::string_view unit, std::uint32_t codePage) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < unit.size(); ++i) {
    const std::size_t at = IsLittleEndianUnicode(codePage) ? unit.size() - 1 - i : i;
    value = value << 8 | static_cast<unsigned char>(unit[at]);
  }
  return value;
}
// UTF-8, UTF-16 and UTF-32: a character is a character, not the bytes of a code page.
constexpr bool IsUnicode(std::uint32_t codePage) { return codePage == kUtf8 || CodeUnitBytes(codePage) > 1; }

// Whether bytes in `codePage` may be cut after any byte 0x0A and each part decoded alone,
// giving what decoding them whole gives: ASCII stands for itself, and no byte sequence goes on
// past a line feed. So in GB18030, Big5, Shift-JIS, EUC and the single-byte pages; not in
// UTF-16 and UTF-32 (a 0x0A may be half a character), EBCDIC, nor UTF-8, which is checked,
// not decoded.
bool CutsAtLineFeeds(std::uint32_t codePage);

// A schema.ini CharacterSet value: ANSI and OEM (the Chinese desktop's 936), else a code page
// by its name or number as CodePageOfName knows them (UNICODE is UTF-16 LE). nullopt for
// anything else.
std::optional<std::uint32_t> CodePageOfCharacterSet(std::string_view value);

// How a file's text is encoded: a byte order mark decides; else `declared` (schema.ini's
// CharacterSet); else the file is taken for UTF-8 while it reads as UTF-8 (`guessed`): the
// reader turns to the Chinese ANSI code page at the first byte that is not, which is the same
// as deciding on the whole file first for every file but UTF-8 damaged after its first
// non-ASCII character. Reads the first bytes and leaves the file rewound.
struct TextEncoding {
  std::uint32_t codePage = kUtf8;
  std::size_t markLength = 0;
  bool guessed = false;
};
TextEncoding FindTextEncoding(TextBytes& bytes, std::optional<std::uint32_t> declared);

// A guessed encoding settled on the whole file: UTF-8 if every byte reads as UTF-8, else the
// Chinese ANSI code page. For readers that must know before they start (fixed widths).
TextEncoding SettledEncoding(TextBytes& bytes, TextEncoding encoding);

// The encoding of a small text held whole (schema.ini): mark, else UTF-8 if valid, else ANSI.
TextEncoding EncodingOfText(std::string_view text);

}  // namespace velmora::text
