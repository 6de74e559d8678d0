// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace velmora {
namespace {

// Appends of every kind and size, across many growths (moves of the mapping among them),
// against std::string doing the same. A large text stays on a huge-page boundary, which the
// kernel needs before it backs it with huge pages.
TEST(PageText, KeepsEveryAppendAcrossGrowth) {
  PageText text;
  std::string expected;
  const std::size_t sizes[] = {0, 1, 7, 4095, 4096, 4097, 100000};
  std::size_t step = 0;
  while (expected.size() < (9u << 20)) {
    const std::size_t size = sizes[step % std::size(sizes)];
    const char fill = static_cast<char>('a' + step % 26);
    switch (step % 3) {
      case 0:
        text.Append(std::string(size, fill));
        expected.append(size, fill);
        break;
      case 1:
        text.Append(fill);
        expected += fill;
        break;
      case 2: {
        // Room for more than is then written.
        char* room = text.Reserve(size + 10);
        std::memset(room, fill, size);
        text.Commit(size);
        expected.append(size, fill);
        break;
      }
    }
    ++step;
    ASSERT_EQ(text.Size(), expected.size());
  }
  EXPECT_TRUE(text.View() == expected);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(text.View().data()) % (2u << 20), 0u);
}

// Short appends are copied in pieces of their own; every byte of each length must land in
// its place.
TEST(PageText, ShortAppendsKeepEveryByteInOrder) {
  std::string source;
  for (int i = 0; i < 40; ++i) source += static_cast<char>('A' + i);
  PageText text;
  std::string expected;
  for (std::size_t length = 0; length <= source.size(); ++length) {
    text.Append(std::string_view(source).substr(source.size() - length));
    expected.append(source, source.size() - length);
  }
  EXPECT_TRUE(text.View() == expected);
}

// Erasing the front keeps the rest in order, in a small and in a mapped text alike.
TEST(PageText, EraseFrontKeepsTheRest) {
  for (const std::size_t size : {std::size_t{10}, std::size_t{1} << 20}) {
    PageText text;
    std::string expected;
    for (std::size_t i = 0; i < size; ++i) expected += static_cast<char>('a' + i % 23);
    text.Append(expected);
    for (const std::size_t erase : {std::size_t{0}, std::size_t{3}, size / 2}) {
      text.EraseFront(erase);
      expected.erase(0, erase);
      ASSERT_TRUE(text.View() == expected) << size << " " << erase;
    }
    text.Append("tail");
    expected += "tail";
    EXPECT_TRUE(text.View() == expected);
    text.EraseFront(size * 2);
    EXPECT_TRUE(text.Empty());
  }
}

TEST(PageText, EmptyAndMovedFromTextsReadAsEmpty) {
  PageText empty;
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(empty.View(), "");
  ASSERT_NE(empty.Data(), nullptr);

  PageText source;
  source.Append("<HTML>");
  PageText moved(std::move(source));
  EXPECT_EQ(moved.View(), "<HTML>");
  EXPECT_EQ(source.View(), "");  // NOLINT(bugprone-use-after-move): moved-from state is defined

  PageText assigned;
  assigned.Append("old");
  assigned = std::move(moved);
  EXPECT_EQ(assigned.View(), "<HTML>");
  EXPECT_TRUE(moved.Empty());  // NOLINT(bugprone-use-after-move)

  // A moved-from text can be written again.
  moved.Append("again");
  EXPECT_EQ(moved.View(), "again");
}

}  // namespace
}  // namespace velmora
