// SPDX-License-Identifier: GPL-3.0-or-later
#include "readers/text/character_set.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ascii_case.h"
#include "core/encoding/code_page_text.h"
#include "core/encoding/code_page_names.h"
#include "core/encoding/utf8.h"
#include "readers/text/text_bytes.h"

namespace velmora::text {

// UTF-32 LE's mark starts with UTF-16 LE's: it is looked for first.
std::optional<ByteOrderMark> FindByteOrderMark(std::string_view head) {
  using namespace std::string_view_literals;
  if (head.starts_with("\xEF\xBB\xBF")) return ByteOrderMark{kUtf8, 3};
  if (head.starts_with("\xFF\xFE\0\0"sv)) return ByteOrderMark{kUtf32Le, 4};
  if (head.starts_with("\0\0\xFE\xFF"sv)) return ByteOrderMark{kUtf32Be, 4};
  if (head.starts_with("\xFF\xFE")) return ByteOrderMark{kUtf16Le, 2};
  if (head.starts_with("\xFE\xFF")) return ByteOrderMark{kUtf16Be, 2};
  return std::nullopt;
}

std::optional<std::uint32_t> CodePageOfCharacterSet(std::string_view value) {
  if (EqualsIgnoringAsciiCase(value, "ANSI") || EqualsIgnoringAsciiCase(value, "OEM")) return kChineseAnsi;
  return CodePageOfName(value);
}

namespace {

// The unmarked-text guess (Utf8Guess) over the whole file, a block at a time; stops at the
// first byte that is not UTF-8.
Utf8Guess::Verdict GuessThroughout(TextBytes& bytes) {
  constexpr std::size_t kBlock = 1 << 20;
  std::vector<char> buffer(std::min(kBlock, bytes.Remaining() + 1) + 4);
  Utf8Guess guess;
  std::size_t carried = 0;  // a sequence cut by the end of the last block
  for (;;) {
    const std::size_t got = bytes.Read(buffer.data() + carried, buffer.size() - 4);
    const std::size_t size = carried + got;
    const std::string_view block(buffer.data(), size);
    if (!guess.Add(block, /*mayBeCut=*/got != 0)) break;
    if (got == 0) break;
    const std::size_t valid = CheckUtf8(block).validLength;
    carried = size - valid;
    std::memmove(buffer.data(), buffer.data() + valid, carried);
  }
  return guess.Result();
}

std::uint32_t CodePageOfGuess(Utf8Guess::Verdict verdict) {
  return verdict == Utf8Guess::Verdict::NotUtf8 ? kChineseAnsi : kUtf8;
}

}  // namespace

bool CutsAtLineFeeds(std::uint32_t codePage) {
  if (IsUnicode(codePage)) return false;
  std::optional<CodePageText> decoder;
  try {
    decoder.emplace(codePage);
  } catch (const std::runtime_error&) {
    return false;
  }
  // The decoder passes text that is all ASCII through untouched; a last byte of 0xFF makes
  // it convert the ASCII bytes too.
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
  std::string whole;
  decoder->Append(whole, ascii + "\xFF");
  if (!whole.starts_with(ascii)) return false;
  // The beginnings of a character (a lead byte; GB18030's four-byte form also holds a digit
  // and another lead byte) followed by a line feed: the line feed is one whatever came first.
  std::string alone;
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (std::string begun : {std::string(1, static_cast<char>(lead)), std::string{static_cast<char>(lead), '0'},
                              std::string{static_cast<char>(lead), '0', '\x81'}}) {
      alone.clear();
      decoder->Append(alone, begun);
      alone += '\n';
      whole.clear();
      decoder->Append(whole, begun + '\n');
      if (whole != alone) return false;
    }
  }
  return true;
}

TextEncoding FindTextEncoding(TextBytes& bytes, std::optional<std::uint32_t> declared) {
  char head[4];
  const std::size_t got = bytes.Read(head, sizeof head);
  bytes.Rewind();
  if (const auto mark = FindByteOrderMark({head, got})) return {mark->codePage, mark->length, false};
  if (declared) return {*declared, 0, false};
  return {kUtf8, 0, true};
}

TextEncoding SettledEncoding(TextBytes& bytes, TextEncoding encoding) {
  if (!encoding.guessed) return encoding;
  const Utf8Guess::Verdict verdict = GuessThroughout(bytes);
  bytes.Rewind();
  return {CodePageOfGuess(verdict), 0, false};
}

TextEncoding EncodingOfText(std::string_view text) {
  if (const auto mark = FindByteOrderMark(text)) return {mark->codePage, mark->length, false};
  Utf8Guess guess;
  guess.Add(text);
  return {CodePageOfGuess(guess.Result()), 0, false};
}

}  // namespace velmora::text
