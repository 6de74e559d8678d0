#include "utf16_to_utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace velmora {
namespace {

TEST(AppendUtf16AsUtf8, EncodesEveryRangeAndReplacesLoneSurrogates) {
  struct Case {
    std::vector<char16_t> units;
    std::string expected;
  };
  const Case cases[] = {
      {{u'A', u'<'}, "A<"},
      {{0x00E9}, "\xC3\xA9"},
      {{0x4E2D, 0x6587}, "中文"},
      {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
      {{0xD83D, u'A'}, "\xEF\xBF\xBD" "A"},
      {{0xDE00}, "\xEF\xBF\xBD"},
      {{u'x', 0xD83D}, "x\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    std::string bytes(c.units.size() * 2, '\0');
    std::memcpy(bytes.data(), c.units.data(), bytes.size());
    std::string out = "keep:";
    AppendUtf16AsUtf8(bytes, out);
    EXPECT_EQ(out, "keep:" + c.expected);
  }
  std::string out;
  AppendUtf16AsUtf8(std::string_view("A\0B", 3), out);  // a stray odd byte is dropped
  EXPECT_EQ(out, "A");
}

}  // namespace
}  // namespace velmora
