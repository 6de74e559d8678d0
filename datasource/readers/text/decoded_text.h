// SPDX-License-Identifier: GPL-3.0-or-later
// A text file's content as UTF-8, decoded a block of whole lines at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "readers/text/character_set.h"

namespace velmora {
class CodePageText;
}

namespace velmora::text {

class TextBytes;

// A text file's content as UTF-8, appended a block at a time to the reader's buffer, the byte
// order mark left out. UTF-8 is checked and passed on as it is (a byte that is not UTF-8 becomes
// U+FFFD, or, when UTF-8 was only guessed and all before it was ASCII, turns the reading to the
// Chinese ANSI code page); other code pages go through the shared decoder a block of whole
// lines at a time, so that no character is cut in two.
class DecodedText {
public:
  // With `decode` false the bytes of a code page other than UTF-8/16 are passed on undecoded,
  // for readers that cut lines by bytes and decode each value.
  DecodedText(TextBytes& bytes, TextEncoding encoding, bool decode = true);
  ~DecodedText();
  DecodedText(const DecodedText&) = delete;
  DecodedText& operator=(const DecodedText&) = delete;

  // Appends the next block (about `want` bytes, more to finish a line) to `text`; false when
  // the file has nothing more.
  bool Append(std::string& text, std::size_t want);
  // Whether all appended so far is the file's bytes as they stand (after the mark): UTF-8
  // with nothing replaced.
  bool Verbatim() const { return codePage_ == kUtf8 && !passThrough_ && !replaced_; }
  // The code page the text is read in now: a guessed UTF-8 text may have turned to ANSI.
  std::uint32_t CodePage() const { return codePage_; }
  // The bytes read past the text appended, waiting for the line they are part of to end.
  std::string_view Undecoded() const { return raw_; }

  // Whether a text guessed to be UTF-8, all of it ASCII up to the next byte of `bytes`, turns
  // to the Chinese ANSI code page as a reading of it does: read on as one until it meets a
  // byte that is not ASCII. Reads a block or so past that byte.
  static bool TurnsToChineseAnsi(TextBytes& bytes);

private:
  bool AppendUtf8(std::string& text, std::size_t want);
  bool AppendDecoded(std::string& text, std::size_t want);
  std::size_t ReadInto(std::string& buffer, std::size_t want);

  TextBytes& bytes_;
  std::uint32_t codePage_;
  bool passThrough_;  // undecoded bytes, by request
  bool guessed_;      // UTF-8 only while no byte shows otherwise
  bool sawNonAscii_ = false;
  bool replaced_ = false;  // some bytes were not UTF-8 and are shown as U+FFFD
  std::unique_ptr<CodePageText> decoder_;
  std::string raw_;          // bytes of other code pages not yet decoded
  std::string scratch_;
  std::size_t pending_ = 0;  // bytes at the end of the text not yet checked
  bool ended_ = false;
};

// Bytes of whole lines in a code page other than UTF-8 appended to `out` decoded, a few lines
// at a time: the decoder makes room for four bytes of text a byte before it decodes, which for
// a block of a megabyte held whole is four megabytes more than its text. So the room asked for
// past the text is at most kDecodingRoom (a line longer than kLinesDecodedAtOnce excepted).
inline constexpr std::size_t kLinesDecodedAtOnce = 16 << 10;
inline constexpr std::size_t kDecodingRoom = 4 * kLinesDecodedAtOnce + 8;
void AppendDecodedLines(CodePageText& decoder, std::string& out, std::string_view bytes);


}  // namespace velmora::text
