// SPDX-License-Identifier: GPL-3.0-or-later
#include "readers/text/decoded_text.h"

#include <algorithm>
#include <string>

#include "core/encoding/code_page_text.h"
#include "core/encoding/utf8.h"
#include "readers/text/text_bytes.h"

namespace velmora::text {
namespace {

// Where a block of bytes in `codePage` can be cut without cutting a character: after its last
// line feed. In the code pages iconv decodes here, a byte 0x0A is always a line feed (the
// second bytes of double-byte characters start at 0x30); in UTF-16 and UTF-32 a line feed is a
// whole code unit at an offset of whole units. 0 when there is none.
std::size_t AfterLastLineFeed(std::string_view bytes, std::uint32_t codePage) {
  const std::size_t unit = CodeUnitBytes(codePage);
  if (unit > 1) {
    for (std::size_t at = bytes.size() / unit * unit; at >= unit; at -= unit) {
      if (CodeUnitValue(bytes.substr(at - unit, unit), codePage) == '\n') return at;
    }
    return 0;
  }
  const std::size_t found = bytes.rfind('\n');
  return found == std::string_view::npos ? 0 : found + 1;
}

}  // namespace

void AppendDecodedLines(CodePageText& decoder, std::string& out, std::string_view bytes) {
  for (;;) {
    const std::string_view first = bytes.substr(0, kLinesDecodedAtOnce);
    const std::size_t cut = bytes.size() > first.size() ? AfterLastLineFeed(first, decoder.CodePage()) : 0;
    if (cut == 0) {  // the last lines, or one longer than that
      decoder.Append(out, bytes);
      return;
    }
    decoder.Append(out, bytes.substr(0, cut));
    bytes.remove_prefix(cut);
  }
}

DecodedText::DecodedText(TextBytes& bytes, TextEncoding encoding, bool decode)
    : bytes_(bytes), codePage_(encoding.codePage), passThrough_(!decode && !IsUnicode(encoding.codePage)),
      guessed_(encoding.guessed) {
  if (!passThrough_) decoder_ = std::make_unique<CodePageText>(codePage_);
  char mark[4];
  if (encoding.markLength != 0) bytes_.Read(mark, encoding.markLength);
}

DecodedText::~DecodedText() = default;

std::size_t DecodedText::ReadInto(std::string& buffer, std::size_t want) {
  // One more than what is left, so that the end shows without a second read.
  want = std::min(want, bytes_.Remaining() + 1);
  const std::size_t start = buffer.size();
  buffer.resize(start + want);
  const std::size_t got = bytes_.Read(buffer.data() + start, want);
  buffer.resize(start + got);
  return got;
}

bool DecodedText::Append(std::string& text, std::size_t want) {
  if (ended_) return false;
  if (passThrough_) {
    if (ReadInto(text, want) != 0) return true;
    ended_ = true;
    return false;
  }
  return codePage_ == kUtf8 ? AppendUtf8(text, want) : AppendDecoded(text, want);
}

bool DecodedText::AppendUtf8(std::string& text, std::size_t want) {
  const std::size_t got = ReadInto(text, want);
  if (got == 0) {
    ended_ = true;
    if (pending_ == 0) return false;
    // The file ends inside a character.
    replaced_ = true;
    scratch_.assign(text, text.size() - pending_);
    text.resize(text.size() - pending_);
    pending_ = 0;
    decoder_->Append(text, scratch_);
    return true;
  }
  const std::size_t from = text.size() - got - pending_;
  const Utf8Check check = CheckUtf8(std::string_view(text).substr(from));
  sawNonAscii_ |= !check.ascii;
  if (!check.invalid) {
    pending_ = text.size() - from - check.validLength;
    return true;
  }
  if (guessed_ && !sawNonAscii_) {
    // Not UTF-8 after all. All before this byte was ASCII, which the ANSI code page reads
    // the same; from here on the file is read in it.
    raw_.assign(text, from + check.validLength);
    text.resize(from + check.validLength);
    pending_ = 0;
    codePage_ = kChineseAnsi;
    decoder_ = std::make_unique<CodePageText>(codePage_);
    return AppendDecoded(text, want);
  }
  // Invalid bytes: each is shown as U+FFFD; a character cut off at the end waits for the next
  // block.
  replaced_ = true;
  scratch_.assign(text, from + check.validLength);
  text.resize(from + check.validLength);
  pending_ = AppendUtf8Replacing(text, scratch_);
  text.append(scratch_, scratch_.size() - pending_);
  return true;
}

bool DecodedText::TurnsToChineseAnsi(TextBytes& bytes) {
  constexpr std::size_t kBlock = 64 << 10;
  DecodedText reading(bytes, TextEncoding{kUtf8, 0, true});
  std::string text;
  while (!reading.sawNonAscii_ && reading.codePage_ == kUtf8 && reading.Append(text, kBlock)) {
    text.erase(0, text.size() - reading.pending_);  // only the bytes not yet checked are kept
  }
  return reading.codePage_ == kChineseAnsi;
}

bool DecodedText::AppendDecoded(std::string& text, std::size_t want) {
  std::size_t cut = 0;
  bool end = false;
  // Whole lines only; a line longer than a block is read on until it ends, in reads that
  // double so that a huge line is searched a bounded number of times.
  while (!end) {
    end = ReadInto(raw_, want) == 0;
    cut = end ? raw_.size() : AfterLastLineFeed(raw_, codePage_);
    if (cut != 0) break;
    want *= 2;
  }
  if (end && raw_.empty()) {
    ended_ = true;
    return false;
  }
  AppendDecodedLines(*decoder_, text, std::string_view(raw_).substr(0, cut));
  raw_.erase(0, cut);
  return true;
}

}  // namespace velmora::text
