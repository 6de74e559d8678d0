// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/released_blocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace velmora {
namespace {

std::size_t HugePagesUp(std::size_t bytes) {
  return (bytes + ReleasedBlocks::kHugePage - 1) / ReleasedBlocks::kHugePage * ReleasedBlocks::kHugePage;
}

}  // namespace

ReleasedBlocks::~ReleasedBlocks() {
  for (std::size_t i = 0; i < count_; ++i) ::munmap(kept_[i].start, kept_[i].bytes);
}

ReleasedBlocks& ReleasedBlocks::Process() {
  static ReleasedBlocks* const blocks = [] {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::size_t memory = pages > 0 && page > 0 ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(page) : 0;
    return new ReleasedBlocks(memory / 4);
  }();
  return *blocks;
}

void ReleasedBlocks::Keep(void* start, std::size_t bytes) {
  if (bytes == 0) return;
  if (bytes > bound_) {
    ::munmap(start, bytes);
    return;
  }
  // Before the block can be taken: advice given after another thread took and wrote it could
  // let the kernel drop what that thread wrote.
  ::madvise(start, bytes, MADV_FREE);
  auto* const begin = static_cast<unsigned char*>(start);
  Dropped dropped;
  std::size_t droppedCount = 0;
  {
    const std::lock_guard lock(mutex_);
    // A neighbour kept on either side is joined to it, so that the whole of a block that was cut
    // can be taken again. Growing a joined block with mremap may fail, since it can span two
    // mappings; the array then copies.
    Kept joined{begin, bytes, false};
    for (std::size_t i = 0; i < count_;) {
      if (kept_[i].start + kept_[i].bytes == joined.start) {
        joined = {kept_[i].start, kept_[i].bytes + joined.bytes, kept_[i].followsTaken};
      } else if (joined.start + joined.bytes == kept_[i].start) {
        joined.bytes += kept_[i].bytes;
      } else {
        ++i;
        continue;
      }
      Remove(i);
      i = 0;
    }
    kept_[count_++] = joined;
    keptBytes_ += joined.bytes;
    while (count_ > kMaxBlocks || keptBytes_ > bound_) DropSmallest(dropped, droppedCount);
  }
  for (std::size_t i = 0; i < droppedCount; ++i) ::munmap(dropped[i].start, dropped[i].bytes);
}

ReleasedBlocks::Block ReleasedBlocks::Take(std::size_t bytes) {
  const bool small = bytes < kHugePage;
  const std::lock_guard lock(mutex_);
  std::size_t best = count_;
  for (std::size_t i = 0; i < count_; ++i) {
    const Kept& kept = kept_[i];
    if (kept.bytes < bytes || (small && kept.bytes > kHugePage)) continue;
    if (best == count_) {
      best = i;
    } else if (kept.followsTaken != kept_[best].followsTaken) {
      if (!kept.followsTaken) best = i;
    } else if (small ? kept.bytes < kept_[best].bytes : kept.bytes > kept_[best].bytes) {
      best = i;
    }
  }
  if (best == count_) return {};
  void* const start = kept_[best].start;
  return {start, TakeFront(best, bytes)};
}

std::size_t ReleasedBlocks::TakeFollowing(void* end, std::size_t bytes) {
  const std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < count_; ++i) {
    if (kept_[i].start == end) return kept_[i].bytes < bytes ? 0 : TakeFront(i, bytes);
  }
  return 0;
}

std::size_t ReleasedBlocks::TakeFront(std::size_t index, std::size_t bytes) {
  Kept& kept = kept_[index];
  // What stays kept begins on a huge-page boundary, as every kept block does.
  const std::size_t taken = HugePagesUp(bytes);
  if (taken >= kept.bytes) {
    const std::size_t whole = kept.bytes;
    Remove(index);
    return whole;
  }
  kept = {kept.start + taken, kept.bytes - taken, true};
  keptBytes_ -= taken;
  return taken;
}

void ReleasedBlocks::DropAll() {
  Dropped dropped;
  std::size_t droppedCount = 0;
  {
    const std::lock_guard lock(mutex_);
    while (count_ != 0) DropSmallest(dropped, droppedCount);
  }
  for (std::size_t i = 0; i < droppedCount; ++i) ::munmap(dropped[i].start, dropped[i].bytes);
}

bool ReleasedBlocks::WithinOneMapping(const void* start, std::size_t bytes) {
  std::FILE* maps = std::fopen("/proc/self/maps", "re");
  if (maps == nullptr) return false;
  const auto begin = reinterpret_cast<std::uintptr_t>(start);
  bool within = false;
  char line[512];
  unsigned long from = 0, to = 0;
  while (std::fgets(line, sizeof line, maps) != nullptr) {
    // A line longer than the buffer goes on in the next read, which is no range.
    if (std::sscanf(line, "%lx-%lx ", &from, &to) == 2 && from <= begin && begin < to) {
      within = bytes <= to - begin;
      break;
    }
  }
  std::fclose(maps);
  return within;
}

std::size_t ReleasedBlocks::KeptBytes() const {
  const std::lock_guard lock(mutex_);
  return keptBytes_;
}

std::size_t ReleasedBlocks::KeptBlocks() const {
  const std::lock_guard lock(mutex_);
  return count_;
}

void ReleasedBlocks::Remove(std::size_t index) {
  keptBytes_ -= kept_[index].bytes;
  kept_[index] = kept_[--count_];
}

std::size_t ReleasedBlocks::DropSmallest(Dropped& dropped, std::size_t& count) {
  std::size_t smallest = 0;
  for (std::size_t i = 1; i < count_; ++i) {
    if (kept_[i].bytes < kept_[smallest].bytes) smallest = i;
  }
  const Kept kept = kept_[smallest];
  dropped[count++] = {kept.start, kept.bytes};
  Remove(smallest);
  return kept.bytes;
}

}  // namespace velmora
