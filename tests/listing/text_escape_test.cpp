// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "html_escape.h"
#include "vbscript_literal.h"

namespace velmora {
namespace {

std::string Repeat(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(HtmlEscape, ReplacesTheFourMarkupCharacters) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const Case cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"&<>\"", "&amp;&lt;&gt;&quot;"},
      {"<<&&>>", "&lt;&lt;&amp;&amp;&gt;&gt;"},
      {"it's", "it's"},
      {"中文&日本語", "中文&amp;日本語"},
      {"a\r\nb\nc\rd\te", "a\r\nb\nc\rd\te"},
      // Bytes a bit away from the four, and the four with the top bit set (UTF-8 bytes).
      {"!#$%';=?\xA2\xA6\xBC\xBE", "!#$%';=?\xA2\xA6\xBC\xBE"},
      {std::string("nul\0<", 5), std::string("nul\0&lt;", 8)},
      // Values longer than one scan step, with references straddling the step ends.
      {Repeat("&", 9000), Repeat("&amp;", 9000)},
      {Repeat("x", 4095) + "\"<" + Repeat("y", 4095), Repeat("x", 4095) + "&quot;&lt;" + Repeat("y", 4095)},
      {Repeat("北京", 3000), Repeat("北京", 3000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    PageText out;
    out.Append("[");
    AppendHtmlEscaped(out, c.text);
    out.Append("]");
    EXPECT_EQ(out.View(), "[" + c.escaped + "]");
  }
}

// Values are scanned several bytes at a time: a markup character is found wherever it falls
// within them, and the bytes around it are kept.
TEST(HtmlEscape, FindsMarkupAtEveryPosition) {
  const std::string plain = "abcdefghijklmnopq";
  const std::pair<char, std::string> references[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};
  for (const auto& [markup, reference] : references) {
    for (std::size_t length = 1; length <= plain.size(); ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string text = plain.substr(0, length);
        text[at] = markup;
        SCOPED_TRACE(text);
        PageText out;
        AppendHtmlEscaped(out, text);
        EXPECT_EQ(out.View(), plain.substr(0, at) + reference + plain.substr(at + 1, length - at - 1));
      }
    }
  }
}

TEST(VbsStringContent, NeitherQuoteNorScriptEndCanCloseTheLiteral) {
  struct Case {
    std::string text;
    std::string content;
  };
  const Case cases[] = {
      {"", ""},
      {"Orders", "Orders"},
      {"\"", "\"\""},
      {"\"\"", "\"\"\"\""},
      {"a \"b\" c", "a \"\"b\"\" c"},
      {"C:\\数据\\\"库\".mdb", "C:\\数据\\\"\"库\"\".mdb"},
      {"<%' & ", "<%' & "},
      {"a%>b", "a%\" & \">b"},
      {"%>%>", "%\" & \">%\" & \">"},
      {"\"%>", "\"\"%\" & \">"},
      {"100%", "100%"},
      {"%", "%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PageText out;
    AppendVbsStringContent(out, c.text);
    EXPECT_EQ(out.View(), c.content);
  }
}

}  // namespace
}  // namespace velmora
