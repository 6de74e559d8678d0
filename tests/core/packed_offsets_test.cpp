// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/packed_offsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velmora {
namespace {

// Each list starts with many small offsets, so a widening has a long list to carry over; the
// offsets before and after every widening read back unchanged.
TEST(PackedOffsets, WidensOnlyAsFarAsNeededAndKeepsEveryOffset) {
  struct Case {
    std::vector<std::uint64_t> tail;  // added after the small ones
    int width;
  };
  const Case cases[] = {
      {{}, 1},
      {{255}, 1},
      {{256}, 2},
      {{65535, 3}, 2},
      {{65536}, 4},
      {{300, 70000, 5}, 4},
      {{0xFFFFFFFF}, 4},
      {{0x100000000}, 8},
      {{1, 256, 65536, 0x123456789AB, 7}, 8},
  };
  constexpr std::size_t kSmall = 300'000;  // past the size where arrays become mappings
  for (const Case& c : cases) {
    PackedOffsets offsets;
    std::vector<std::uint64_t> expected;
    for (std::size_t i = 0; i < kSmall; ++i) expected.push_back(i % 251);
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    SCOPED_TRACE(c.tail.empty() ? 0 : c.tail.front());
    // One by one, and (where they fit 32 bits) the same in runs appended at once, a run
    // widening the list as a single offset would.
    for (std::uint64_t offset : expected) offsets.PushBack(offset);
    PackedOffsets appended;
    const bool narrow = std::all_of(expected.begin(), expected.end(), [](std::uint64_t o) { return o <= UINT32_MAX; });
    for (std::size_t at = 0; narrow && at < expected.size(); at += 1000) {
      const std::vector<std::uint32_t> run(expected.begin() + static_cast<std::ptrdiff_t>(at),
                                           expected.begin() + static_cast<std::ptrdiff_t>(std::min(at + 1000, expected.size())));
      appended.Append(run.data(), run.size());
    }
    for (PackedOffsets* list : {&offsets, &appended}) {
      if (list == &appended && !narrow) continue;
      list->ShrinkToFit();
      EXPECT_EQ(list->Width(), c.width);
      ASSERT_EQ(list->Size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ((*list)[i], expected[i]) << i;
    }
  }
}

}  // namespace
}  // namespace velmora
