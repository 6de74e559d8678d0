// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/growable_array.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/out_of_memory.h"
#include "core/released_blocks.h"

namespace velmora {
namespace {

constexpr std::size_t kMb = 1024 * 1024;

// No address space holds 2^60 bytes, so the system refuses the mapping whatever memory it has:
// the refusal says how much was asked (for the user's message), and the array stays as it was.
TEST(GrowableArray, ARefusedGrowthSaysHowMuchItAskedFor) {
  GrowableArray<std::uint32_t> values;
  values.PushBack(7);
  constexpr std::size_t kAsked = std::size_t{1} << 58;  // values, 2^60 bytes
  try {
    values.Reserve(kAsked);
    ADD_FAILURE() << "reserved";
  } catch (const AllocationRefused& refused) {
    EXPECT_GE(refused.Bytes(), kAsked * sizeof(std::uint32_t));
  }
  ASSERT_EQ(values.Size(), 1u);
  EXPECT_EQ(values[0], 7u);
}

// A value no leftover byte pattern (0xEE.., zeros) reproduces at its index.
std::uint64_t Marked(std::uint64_t tag, std::size_t index) { return (tag << 40) ^ (index * 0x9E3779B97F4A7C15u); }

// Appends `count` marked values in uneven pieces, as cells arrive.
void AppendMarked(GrowableArray<std::uint64_t>& values, std::uint64_t tag, std::size_t count) {
  std::uint64_t piece[37];
  std::size_t done = 0;
  for (std::size_t length = 1; done < count; length = length % 37 + 1) {
    const std::size_t n = std::min(length, count - done);
    for (std::size_t i = 0; i < n; ++i) piece[i] = Marked(tag, values.Size() + i);
    values.Append(piece, n);
    done += n;
  }
}

// The first index whose value is not the marked one, or Size() when all are.
std::size_t FirstUnmarked(const GrowableArray<std::uint64_t>& values, std::uint64_t tag) {
  for (std::size_t i = 0; i < values.Size(); ++i) {
    if (values[i] != Marked(tag, i)) return i;
  }
  return values.Size();
}

void Fill(GrowableArray<char>& bytes, char value, std::size_t count) {
  const std::vector<char> run(count, value);
  bytes.Append(run.data(), run.size());
}

struct Range {
  const void* begin;
  const void* end;
  bool Holds(const void* at) const { return at >= begin && at < end; }
};

// Blocks other arrays left behind, full of their bytes: two arrays growing side by side through
// them (taking the front of one, growing into the rest of it, copying into another when the
// other array took that rest) hold exactly what they appended, and every place they moved to
// is a block left behind.
TEST(GrowableArray, GrowsThroughBlocksThatHeldOtherBytes) {
  ReleasedBlocks::Process().DropAll();
  std::vector<Range> left;
  {
    GrowableArray<char> old[3];
    const std::size_t megabytes[] = {4, 10, 40};
    for (int i = 0; i < 3; ++i) {
      Fill(old[i], '\xEE', megabytes[i] * kMb);
      left.push_back({old[i].Data(), old[i].Data() + old[i].Size()});
    }
  }
  ASSERT_EQ(ReleasedBlocks::Process().KeptBytes(), 54 * kMb);

  // Mapped at once, as arrays are past their first megabyte: smaller ones map fresh.
  GrowableArray<std::uint64_t> arrays[2];
  for (GrowableArray<std::uint64_t>& array : arrays) array.Reserve(2 * kMb / sizeof(std::uint64_t));
  const std::uint64_t* was[2] = {};
  int moves = 0;
  for (std::size_t step = 0; step < 96; ++step) {
    for (int a = 0; a < 2; ++a) {
      if (a == 0 && step % 4 != 0) continue;  // the first, mapped first, grows a quarter as fast
      AppendMarked(arrays[a], 1 + a, 32 * 1024);
      if (arrays[a].Data() == was[a]) continue;
      was[a] = arrays[a].Data();
      ++moves;
      EXPECT_TRUE(std::any_of(left.begin(), left.end(), [&](const Range& range) { return range.Holds(was[a]); }))
          << "array " << a << " moved onto fresh pages at step " << step;
    }
  }
  // Each array's first mapping, then the second moving on into the rest of the first one's
  // block, and the first moving into the block the second left.
  EXPECT_GE(moves, 4) << "the arrays did not copy from one kept block into another";
  for (int a = 0; a < 2; ++a) EXPECT_EQ(FirstUnmarked(arrays[a], 1 + a), arrays[a].Size()) << "array " << a;
}

// Pages of a kept block are MADV_FREEd; where the kernel took them back they come back as zeros
// (MADV_DONTNEED does now what reclaim does under pressure). An array that takes the block
// reads only what it wrote, on taken-back pages and kept ones alike.
TEST(GrowableArray, ABlockTheKernelTookPartlyBackHoldsWhatWasWritten) {
  ReleasedBlocks::Process().DropAll();
  const void* start = nullptr;
  {
    GrowableArray<char> old;
    Fill(old, 'x', 6 * kMb);
    start = old.Data();
  }
  ASSERT_EQ(::madvise(const_cast<void*>(start), 2 * kMb, MADV_DONTNEED), 0);
  GrowableArray<std::uint64_t> values;
  AppendMarked(values, 2, 6 * kMb / sizeof(std::uint64_t) - 1000);
  ASSERT_EQ(static_cast<const void*>(values.Data()), start) << "the array did not take the kept block";
  EXPECT_EQ(FirstUnmarked(values, 2), values.Size());
}

// Fresh pages mapped while blocks are kept would add what is left of them to the peak: once no
// kept block is large enough, all go, not only as many bytes as were mapped fresh. A small
// array's fresh mapping leaves them for the large arrays still to come.
TEST(GrowableArray, MappingFreshMemoryLetsKeptBlocksGo) {
  ReleasedBlocks::Process().DropAll();
  {
    GrowableArray<char> old[3];
    const std::size_t megabytes[] = {16, 16, 20};
    for (int i = 0; i < 3; ++i) Fill(old[i], 'x', megabytes[i] * kMb);
  }
  ASSERT_EQ(ReleasedBlocks::Process().KeptBytes(), 52 * kMb);
  GrowableArray<char> small;
  small.Reserve(200 * 1024);
  EXPECT_EQ(ReleasedBlocks::Process().KeptBytes(), 52 * kMb);
  GrowableArray<char> larger;
  larger.Reserve(24 * kMb);
  EXPECT_EQ(ReleasedBlocks::Process().KeptBytes(), 0u);
}

// How many mappings of /proc/self/maps begin inside [begin, end).
int MappingsWithin(const void* begin, const void* end) {
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (maps == nullptr) return -1;
  int count = 0;
  unsigned long from = 0, to = 0;
  char line[512];
  while (std::fgets(line, sizeof line, maps) != nullptr) {
    if (std::sscanf(line, "%lx-%lx", &from, &to) == 2 && Range{begin, end}.Holds(reinterpret_cast<const void*>(from))) {
      ++count;
    }
  }
  std::fclose(maps);
  return count;
}

// Two arrays' blocks that lay side by side are kept as one. The kernel keeps them two
// mappings, which mremap cannot grow as one: an array that took the joined block and grows
// past it copies into fresh pages instead of failing.
TEST(GrowableArray, GrowsOutOfAJoinedBlockThatIsTwoMappings) {
  ReleasedBlocks::Process().DropAll();
  constexpr std::size_t kHalf = 4 * kMb;
  constexpr std::size_t kHuge = ReleasedBlocks::kHugePage;
  void* mapped = ::mmap(nullptr, 2 * kHalf + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  auto* start = static_cast<char*>(mapped) + (kHuge - reinterpret_cast<std::uintptr_t>(mapped) % kHuge) % kHuge;
  // Told apart by their advice, each half gets pages of its own; advised alike again, they stay
  // two mappings, as two arrays' blocks are.
  ASSERT_EQ(::madvise(start + kHalf, kHalf, MADV_NOHUGEPAGE), 0);
  std::fill(start, start + 2 * kHalf, 'x');
  ASSERT_EQ(::madvise(start, 2 * kHalf, MADV_HUGEPAGE), 0);
  ASSERT_EQ(MappingsWithin(start, start + 2 * kHalf), 2);
  ReleasedBlocks::Process().Keep(start, kHalf);
  ReleasedBlocks::Process().Keep(start + kHalf, kHalf);

  GrowableArray<std::uint64_t> values;
  values.Reserve(2 * kHalf / sizeof(std::uint64_t));
  AppendMarked(values, 4, 2 * kHalf / sizeof(std::uint64_t));
  ASSERT_EQ(static_cast<const void*>(values.Data()), start) << "the array did not take the joined block";
  AppendMarked(values, 4, 1000);
  EXPECT_EQ(values.Size(), 2 * kHalf / sizeof(std::uint64_t) + 1000);
  EXPECT_EQ(FirstUnmarked(values, 4), values.Size());
  // Copied, not moved: the joined block was given back whole.
  EXPECT_EQ(ReleasedBlocks::Process().KeptBytes(), 2 * kHalf);
  ReleasedBlocks::Process().DropAll();
}

// An array that took a kept block of one mapping and grows past it moves those pages with
// mremap: nothing is copied, so nothing of the block is given back to keep.
TEST(GrowableArray, GrowsOutOfAKeptBlockOfOneMappingByMovingIt) {
  ReleasedBlocks::Process().DropAll();
  const void* firstData = nullptr;
  {
    GrowableArray<std::uint64_t> first;
    AppendMarked(first, 6, 4 * kMb / sizeof(std::uint64_t));
    firstData = first.Data();
  }
  const std::size_t kept = ReleasedBlocks::Process().KeptBytes() / sizeof(std::uint64_t);
  GrowableArray<std::uint64_t> values;
  values.Reserve(kept);
  ASSERT_EQ(static_cast<const void*>(values.Data()), firstData) << "the array did not take the kept block";
  ASSERT_EQ(ReleasedBlocks::Process().KeptBytes(), 0u);
  AppendMarked(values, 7, kept + 1);  // one value past the block: fresh pages
  EXPECT_EQ(FirstUnmarked(values, 7), values.Size());
  EXPECT_EQ(ReleasedBlocks::Process().KeptBytes(), 0u) << "the block was copied and given back";
}

// Arrays grow, are checked and let go on several threads at once, so blocks pass between
// threads all the time: each array holds only its own values, and the kept blocks stay within
// their bound. Two arrays handed one block, or a block unmapped while in use, show as another
// array's values or a crash.
TEST(GrowableArray, ArraysOnManyThreadsKeepTheirOwnValues) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 300;
  std::vector<std::thread> threads;
  std::vector<int> faults(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &faults] {
      for (int round = 0; round < kRounds; ++round) {
        GrowableArray<std::uint64_t> held[3];
        for (int k = 0; k < 3; ++k) {
          const std::size_t count = (std::size_t{1} << (13 + (t + round + k) % 4)) + 977 * k;
          AppendMarked(held[k], static_cast<std::uint64_t>(t * 1000 + round * 10 + k), count);
        }
        for (int k = 0; k < 3; ++k) {
          faults[t] += FirstUnmarked(held[k], static_cast<std::uint64_t>(t * 1000 + round * 10 + k)) != held[k].Size();
        }
        held[(t + round) % 3] = GrowableArray<std::uint64_t>();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
  EXPECT_LE(ReleasedBlocks::Process().KeptBytes(), ReleasedBlocks::Process().BoundBytes());
  EXPECT_LE(ReleasedBlocks::Process().KeptBlocks(), ReleasedBlocks::kMaxBlocks);
}

}  // namespace
}  // namespace velmora
