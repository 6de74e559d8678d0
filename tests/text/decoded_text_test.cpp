// SPDX-License-Identifier: GPL-3.0-or-later
// A text file's UTF-8 as the reader takes it in blocks: wherever a block ends, the text is the
// same as read whole.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/encoding/code_page_text.h"
#include "readers/text/character_set.h"
#include "readers/text/decoded_text.h"
#include "readers/text/text_bytes.h"
#include "text_fixture.h"

namespace velmora::text {
namespace {

std::string ReadInBlocks(std::string_view bytes, TextEncoding encoding, std::size_t block) {
  TextBytes file = TextBytes::InMemory(bytes, "a.txt");
  DecodedText text(file, encoding);
  std::string out;
  while (text.Append(out, block)) {
  }
  return out;
}

TEST(DecodedTextTest, Utf8ReadsTheSameWhereverABlockEnds) {
  constexpr std::string_view R = "\xEF\xBF\xBD";
  const TextEncoding declared{kUtf8, 0, false};
  const TextEncoding guessed{kUtf8, 0, true};
  struct Case {
    std::string_view bytes;
    TextEncoding encoding;
    std::string expected;
  };
  const Case cases[] = {
      {"中文\xF0\x9F\x98\x80 ok\n", declared, "中文\xF0\x9F\x98\x80 ok\n"},
      // Each bad byte one U+FFFD, a character cut off by the end of the file too.
      {"a\xFF中\xED\xA0\x80" "b\xE4\xB8", declared,
       "a" + std::string(R) + "中" + std::string(R) + std::string(R) + std::string(R) + "b" + std::string(R) +
           std::string(R)},
      {"\xC0\x80中\n", declared, std::string(R) + std::string(R) + "中\n"},
      // Only guessed, and all before the first bad byte ASCII: the Chinese ANSI code page.
      {"ab,c\n\xD6\xD0\xCE\xC4\n", guessed, "ab,c\n中文\n"},
      // Guessed, but UTF-8 was read before the first bad byte: UTF-8 it stays.
      {"中\xFF\nab,c\n\xD6\xD0\n", guessed,
       "中" + std::string(R) + "\nab,c\n" + std::string(R) + std::string(R) + "\n"},
  };
  for (const Case& c : cases) {
    for (std::size_t block = 1; block <= c.bytes.size() + 1; ++block) {
      EXPECT_EQ(ReadInBlocks(c.bytes, c.encoding, block), c.expected)
          << testing::PrintToString(c.bytes) << " in blocks of " << block;
    }
  }
}

// A code page's text decoded a block of whole lines at a time, and those a few lines at a
// time, is what one decoder gives for the whole file: long and short lines, a line longer
// than the lines decoded at once, bytes that start nothing right before a line feed.
TEST(DecodedTextTest, CodePagesReadTheSameWhereverABlockEnds) {
  struct Case {
    std::uint32_t codePage;
    const char* iconvName;
  };
  const Case cases[] = {{kChineseAnsi, "GB18030"}, {950, "CP950"}, {kUtf16Le, "UTF-16LE"}};
  for (const Case& c : cases) {
    std::string bytes;
    for (int line = 0; line < 3000; ++line) {
      bytes += Encoded(std::to_string(line) + ",許功蓋,\"兩行\r\n" + std::string(line % 37, 'x') + "\"\r\n", c.iconvName);
      if (line == 1000) bytes += Encoded(std::string(3 * kLinesDecodedAtOnce, 'y') + "\n", c.iconvName);
      if (line % 100 == 0 && c.codePage != kUtf16Le) bytes += "\x81\n\xFF\x80\r\n";
    }
    ASSERT_GT(bytes.size(), 8 * kLinesDecodedAtOnce);
    CodePageText decoder(c.codePage);
    std::string whole;
    decoder.Append(whole, bytes);
    for (const std::size_t block : {std::size_t{1000}, std::size_t{100'000}, std::size_t{1} << 20}) {
      EXPECT_TRUE(ReadInBlocks(bytes, {c.codePage, 0, false}, block) == whole) << c.codePage << " in blocks of " << block;
    }
  }
}

}  // namespace
}  // namespace velmora::text
