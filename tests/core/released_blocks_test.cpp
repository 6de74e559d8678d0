// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/released_blocks.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {
namespace {

constexpr std::size_t kMb = 1024 * 1024;
constexpr std::size_t kHuge = ReleasedBlocks::kHugePage;

// A mapping of `bytes` on a huge-page boundary, as an array's is. The spare pages behind it
// stay mapped (never touched, so they cost no memory): two blocks never lie side by side and
// join, which would blur what each case keeps.
void* MapBlock(std::size_t bytes) {
  void* mapped = ::mmap(nullptr, bytes + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto* start = static_cast<unsigned char*>(mapped);
  const std::size_t lead = (kHuge - reinterpret_cast<std::uintptr_t>(start) % kHuge) % kHuge;
  if (lead != 0) ::munmap(start, lead);
  return start + lead;
}

bool HugeAligned(const void* at) { return reinterpret_cast<std::uintptr_t>(at) % kHuge == 0; }

// Whatever is kept, in whatever order: never more than the bound in bytes or blocks, and what
// goes first is the smallest, so the largest kept block can still be taken whole.
TEST(ReleasedBlocks, KeepsWithinItsBoundsDroppingTheSmallestFirst) {
  struct Case {
    const char* name;
    std::vector<std::size_t> megabytes;  // kept in this order
    std::size_t boundMb;
    std::size_t largestKeptMb;  // can be taken whole afterwards; 0: nothing kept
  };
  const Case cases[] = {
      {"bytes over the bound", {4, 6, 2, 8, 4}, 16, 8},
      {"one block larger than the bound", {2, 40, 4}, 16, 4},
      {"more blocks than it keeps", std::vector<std::size_t>(ReleasedBlocks::kMaxBlocks + 5, 2), 1024, 2},
      {"the last block the largest", {2, 2, 2, 2, 12}, 14, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReleasedBlocks blocks(c.boundMb * kMb);
    for (const std::size_t mb : c.megabytes) {
      void* start = MapBlock(mb * kMb);
      ASSERT_NE(start, nullptr);
      blocks.Keep(start, mb * kMb);
      EXPECT_LE(blocks.KeptBytes(), blocks.BoundBytes());
      EXPECT_LE(blocks.KeptBlocks(), ReleasedBlocks::kMaxBlocks);
    }
    const ReleasedBlocks::Block largest = blocks.Take(c.largestKeptMb * kMb);
    EXPECT_EQ(largest.bytes, c.largestKeptMb * kMb);
    if (largest.start != nullptr) ::munmap(largest.start, largest.bytes);
  }
}

// A block larger than asked is cut on a huge-page boundary: the taker gets the front, the rest
// stays kept, aligned, and is where the taker grows into; the pieces kept again join, and the
// whole can be taken once more.
TEST(ReleasedBlocks, CutsLargeBlocksAndJoinsThemAgain) {
  ReleasedBlocks blocks(1024 * kMb);
  void* whole = MapBlock(32 * kMb);
  ASSERT_NE(whole, nullptr);
  blocks.Keep(whole, 32 * kMb);

  const ReleasedBlocks::Block front = blocks.Take(3 * kMb);
  EXPECT_EQ(front.start, whole);
  EXPECT_EQ(front.bytes, 4 * kMb);
  EXPECT_EQ(blocks.KeptBytes(), 28 * kMb);

  auto* const end = static_cast<unsigned char*>(front.start) + front.bytes;
  EXPECT_EQ(blocks.TakeFollowing(end, 29 * kMb), 0u) << "less is kept there than is asked";
  const std::size_t added = blocks.TakeFollowing(end, 3 * kMb);
  EXPECT_EQ(added, 4 * kMb);
  EXPECT_TRUE(HugeAligned(end + added));
  EXPECT_EQ(blocks.TakeFollowing(end, kMb), 0u) << "nothing is kept where the taken part ends any more";
  const std::size_t rest = blocks.TakeFollowing(end + added, 23 * kMb + 1);
  EXPECT_EQ(rest, 24 * kMb) << "all that is left, less than the huge pages asked would round to";
  EXPECT_EQ(blocks.KeptBlocks(), 0u);

  blocks.Keep(end + added, rest);
  blocks.Keep(front.start, front.bytes);
  blocks.Keep(end, added);
  EXPECT_EQ(blocks.KeptBlocks(), 1u);
  const ReleasedBlocks::Block again = blocks.Take(32 * kMb);
  EXPECT_EQ(again.start, whole);
  EXPECT_EQ(again.bytes, 32 * kMb);
  ::munmap(again.start, again.bytes);
}

// The first taker gets the front of the largest block. The next prefers a block nobody grows
// into over the rest of that one, even a larger rest: the first would otherwise have to copy
// and leave its block behind.
TEST(ReleasedBlocks, LeavesTheRestOfACutBlockToItsTaker) {
  ReleasedBlocks blocks(1024 * kMb);
  void* large = MapBlock(64 * kMb);
  void* small = MapBlock(8 * kMb);
  ASSERT_NE(large, nullptr);
  ASSERT_NE(small, nullptr);
  blocks.Keep(small, 8 * kMb);
  blocks.Keep(large, 64 * kMb);
  const ReleasedBlocks::Block first = blocks.Take(2 * kMb);
  EXPECT_EQ(first.start, large);
  const ReleasedBlocks::Block second = blocks.Take(2 * kMb);
  EXPECT_EQ(second.start, small);
  ::munmap(first.start, first.bytes);
  ::munmap(second.start, second.bytes);
}

// Less than a huge page is served only by a small block, whole: a piece of a large one would be
// a huge page of resident memory for a few kilobytes.
TEST(ReleasedBlocks, GivesSmallRequestsOnlySmallBlocks) {
  constexpr std::size_t kKb = 1024;
  ReleasedBlocks blocks(1024 * kMb);
  void* large = MapBlock(32 * kMb);
  void* small = MapBlock(512 * kKb);
  void* smallest = MapBlock(256 * kKb);
  ASSERT_NE(large, nullptr);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(smallest, nullptr);
  blocks.Keep(large, 32 * kMb);
  EXPECT_EQ(blocks.Take(256 * kKb).start, nullptr);
  EXPECT_EQ(blocks.KeptBytes(), 32 * kMb);

  blocks.Keep(small, 512 * kKb);
  blocks.Keep(smallest, 256 * kKb);
  const ReleasedBlocks::Block first = blocks.Take(200 * kKb);
  EXPECT_EQ(first.start, smallest);
  EXPECT_EQ(first.bytes, 256 * kKb);
  const ReleasedBlocks::Block second = blocks.Take(200 * kKb);
  EXPECT_EQ(second.start, small);
  EXPECT_EQ(second.bytes, 512 * kKb);
  EXPECT_EQ(blocks.KeptBytes(), 32 * kMb);
  ::munmap(first.start, first.bytes);
  ::munmap(second.start, second.bytes);
}

}  // namespace
}  // namespace velmora
