// SPDX-License-Identifier: GPL-3.0-or-later
// The mappings of released arrays, kept for the next arrays so that their pages need no fresh faults.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>

namespace velmora {

// Released anonymous mappings kept for the arrays that come next. A fresh page costs a fault
// and the kernel clearing it (on a virtual machine about 2 ms per MB: 0.3 s of the 0.5 s that
// reading a 200 MB table took); a kept one is already the process's, so a table opened after
// another takes the pages the last one left. Unmapped pages would not do: a virtual machine's
// kernel reports free pages to the host (free page reporting, a couple of seconds after they
// are freed), which takes them back, and the next table then pays for every page again.
//
// A kept block is MADV_FREEd: the kernel may take its pages back under memory pressure, and a
// page it took reads as zeros when next touched. Arrays only read what they wrote, so neither
// the old bytes nor the zeros are ever seen.
//
// Every block starts on a huge-page boundary and is cut only at huge-page boundaries, so the
// pieces keep the alignment the kernel needs to back them with huge pages.
//
// Bounds: at most kMaxBlocks blocks and `boundBytes` in all, the smallest dropped first. And
// when an array has to map a huge page or more fresh because no kept block fits, every kept
// block goes: the tables now open need more than was kept, and what is left of it would
// otherwise sit beside their fresh pages through their peak. Until then, the arrays' pages in
// use and kept together stay within what was kept when the tables began; memory outside the
// arrays (the heap, Qt's copy of a page) comes on top of that, so a road that needs much of
// it before its arrays grow can peak a little higher than with nothing kept.
class ReleasedBlocks {
public:
  static constexpr std::size_t kHugePage = 2 * 1024 * 1024;
  static constexpr std::size_t kMaxBlocks = 16;

  struct Block {
    void* start = nullptr;
    std::size_t bytes = 0;
  };

  explicit ReleasedBlocks(std::size_t boundBytes) : bound_(boundBytes) {}
  ~ReleasedBlocks();
  ReleasedBlocks(const ReleasedBlocks&) = delete;
  ReleasedBlocks& operator=(const ReleasedBlocks&) = delete;

  // The process's blocks, bound to a quarter of the machine's memory. Never destroyed: arrays
  // in static storage are released after every destructor could have run.
  static ReleasedBlocks& Process();

  // Keeps [start, start + bytes), a mapping no array uses any more (start on a huge-page
  // boundary, bytes whole pages), or unmaps it when the bounds leave no room.
  void Keep(void* start, std::size_t bytes);
  // The front of the largest kept block that holds `bytes` (one cut from behind a taken block
  // only when no other does): `bytes` rounded up to whole huge pages, or all of it when it
  // holds no more; {} when no block holds `bytes`. The largest: the array that needs a mapping
  // first is mostly the one growing fastest, and it grows on into the rest of the block.
  // Only what is asked: kept pages are resident, so room taken ahead would stay resident
  // unused, where a fresh mapping's spare room costs nothing until written. For the same
  // reason less than a huge page is taken only as the whole of a block no larger than one (the
  // smallest that holds it), never cut from a large one: a page's twelve pieces being written
  // would otherwise hold a huge page each.
  Block Take(std::size_t bytes);
  // Takes the front of the kept block that begins at `end`, where a caller's block ends, as
  // Take does; 0 when no kept block begins there or it holds less than `bytes`. Returns how
  // many bytes it took.
  std::size_t TakeFollowing(void* end, std::size_t bytes);
  // Unmaps every kept block.
  void DropAll();

  // Whether [start, start + bytes) lies in one of the kernel's mappings, as /proc/self/maps
  // shows them; false where it cannot be told.
  static bool WithinOneMapping(const void* start, std::size_t bytes);

  std::size_t KeptBytes() const;
  std::size_t KeptBlocks() const;
  std::size_t BoundBytes() const { return bound_; }

private:
  struct Kept {
    unsigned char* start;
    std::size_t bytes;
    // Cut from behind a block that was taken: the taker may want to grow into it, so other
    // takers come here only when no other block fits.
    bool followsTaken;
  };
  // Unmapped after the lock is let go: unmapping hundreds of megabytes takes milliseconds
  // other threads need not wait for.
  using Dropped = std::array<Block, kMaxBlocks + 1>;

  void Remove(std::size_t index);
  // Takes `bytes` rounded up to whole huge pages from the front of kept_[index], or all of it
  // when it holds no more; returns how many it took.
  std::size_t TakeFront(std::size_t index, std::size_t bytes);
  // Moves the smallest block into dropped[count++]; returns its bytes.
  std::size_t DropSmallest(Dropped& dropped, std::size_t& count);

  mutable std::mutex mutex_;
  std::array<Kept, kMaxBlocks + 1> kept_{};
  std::size_t count_ = 0;
  std::size_t keptBytes_ = 0;
  const std::size_t bound_;
};

}  // namespace velmora
