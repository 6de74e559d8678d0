// SPDX-License-Identifier: GPL-3.0-or-later
// A growable array of plain values that moves into a mapping of its own once large.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "core/out_of_memory.h"
#include "core/released_blocks.h"

namespace velmora {

// A growable array of plain values for tables and pages of hundreds of megabytes. Past a few
// pages it lives in its own anonymous mapping grown with mremap: growing never copies and never
// holds the old and the new block at once, and untouched spare capacity costs no resident
// memory.
// (malloc only maps blocks above a threshold that rises to 32 MB once such a block is freed;
// below it, growing copies between heap blocks and briefly holds both, and the blocks left
// behind stay resident in the heap of the thread that grew the array.)
// The mapping starts on a huge-page boundary and, once past one huge page, spans whole ones,
// wherever mremap moves it: only then can the kernel back it with huge pages. Otherwise every
// 4 KB page is a fault of its own; on a virtual machine that made filling 54 MB take about
// 100 ms instead of 10.
// A released mapping goes to ReleasedBlocks, and a mapping is first sought there: the next table
// takes pages the last one faulted in. Such pages hold old bytes (or zeros, where the kernel
// took them back); nothing past Size() is ever read, so neither shows.
// Memory the system refuses is thrown as AllocationRefused, with the bytes asked for.
template <class T>
class GrowableArray {
  static_assert(std::is_trivially_copyable_v<T>);
  // So that a mapping of whole pages holds whole values: capacity * sizeof(T) is its length.
  static_assert(sizeof(T) <= 4096 && (sizeof(T) & (sizeof(T) - 1)) == 0);
  static constexpr std::size_t kMapBytes = 64 * 1024;
  static constexpr std::size_t kHugePage = ReleasedBlocks::kHugePage;

public:
  GrowableArray() = default;
  ~GrowableArray() { Release(); }
  GrowableArray(const GrowableArray&) = delete;
  GrowableArray& operator=(const GrowableArray&) = delete;
  GrowableArray(GrowableArray&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)),
        mapped_(std::exchange(other.mapped_, false)),
        ownMapping_(std::exchange(other.ownMapping_, false)) {}
  GrowableArray& operator=(GrowableArray&& other) noexcept {
    if (this != &other) {
      Release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
      mapped_ = std::exchange(other.mapped_, false);
      ownMapping_ = std::exchange(other.ownMapping_, false);
    }
    return *this;
  }

  void PushBack(T value) {
    if (size_ == capacity_) Grow(1);
    data_[size_++] = value;
  }
  void Append(const T* values, std::size_t count) {
    if (count > capacity_ - size_) Grow(count);
    CopyBytes(data_ + size_, values, count * sizeof(T));
    size_ += count;
  }
  // Makes room for at least `extra` more values and returns where they start; Commit(n) then
  // counts n of them as written.
  T* Reserve(std::size_t extra) {
    if (extra > capacity_ - size_) Grow(extra);
    return data_ + size_;
  }
  void Commit(std::size_t written) { size_ += written; }
  // Drops the first `count` values (all when there are fewer), moving the rest to the front;
  // the capacity stays for what comes next.
  void EraseFront(std::size_t count) {
    if (count >= size_) {
      size_ = 0;
      return;
    }
    std::memmove(data_, data_ + count, (size_ - count) * sizeof(T));
    size_ -= count;
  }
  // Gives back the spare capacity once nothing more will be added.
  void ShrinkToFit() {
    if (mapped_) {
      const std::size_t bytes = PageRounded(size_ * sizeof(T));
      if (bytes != 0 && bytes < capacity_ * sizeof(T) &&
          ::mremap(data_, capacity_ * sizeof(T), bytes, 0) != MAP_FAILED) {
        capacity_ = bytes / sizeof(T);
      }
    } else if (size_ != 0 && size_ < capacity_) {
      if (void* shrunk = std::realloc(data_, size_ * sizeof(T))) {
        data_ = static_cast<T*>(shrunk);
        capacity_ = size_;
      }
    }
  }

  const T& operator[](std::size_t index) const { return data_[index]; }
  const T* Data() const { return data_; }
  std::size_t Size() const { return size_; }

private:
  // Most appends are a few bytes (a cell, a piece of markup), where a call to memcpy costs
  // more than the copy: up to 32 bytes go as two overlapping fixed-size moves.
  static void CopyBytes(void* to, const void* from, std::size_t bytes) {
    auto* out = static_cast<unsigned char*>(to);
    const auto* in = static_cast<const unsigned char*>(from);
    if (bytes > 16 && bytes <= 32) {
      unsigned char head[16], tail[16];
      std::memcpy(head, in, 16);
      std::memcpy(tail, in + bytes - 16, 16);
      std::memcpy(out, head, 16);
      std::memcpy(out + bytes - 16, tail, 16);
    } else if (bytes >= 8 && bytes <= 16) {
      std::uint64_t head, tail;
      std::memcpy(&head, in, 8);
      std::memcpy(&tail, in + bytes - 8, 8);
      std::memcpy(out, &head, 8);
      std::memcpy(out + bytes - 8, &tail, 8);
    } else if (bytes >= 4 && bytes < 8) {
      std::uint32_t head, tail;
      std::memcpy(&head, in, 4);
      std::memcpy(&tail, in + bytes - 4, 4);
      std::memcpy(out, &head, 4);
      std::memcpy(out + bytes - 4, &tail, 4);
    } else if (bytes < 4) {
      for (std::size_t i = 0; i < bytes; ++i) out[i] = in[i];
    } else {
      std::memcpy(out, in, bytes);
    }
  }

  void Release() {
    if (mapped_) {
      ReleasedBlocks::Process().Keep(data_, MappedBytes());
    } else {
      std::free(data_);
    }
  }

  std::size_t MappedBytes() const { return mapped_ ? capacity_ * sizeof(T) : 0; }

  // Moves the values into `place`, a mapping of at least `bytes`, giving up the block they
  // were in. `own`: `place` is one mapping the kernel made for this array alone.
  void MoveTo(void* place, std::size_t bytes, bool own) {
    if (size_ != 0) std::memcpy(place, data_, size_ * sizeof(T));
    Release();
    data_ = static_cast<T*>(place);
    capacity_ = bytes / sizeof(T);
    mapped_ = true;
    ownMapping_ = own;
  }

  // Fresh memory of `bytes` starting on a huge-page boundary: a larger mapping with its ends
  // cut off.
  static void* MapAligned(std::size_t bytes) {
    const std::size_t spare = kHugePage;
    void* mapped = ::mmap(nullptr, bytes + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw AllocationRefused(bytes);
    auto* start = static_cast<unsigned char*>(mapped);
    const std::size_t lead = (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
    if (lead != 0) ::munmap(start, lead);
    if (spare - lead != 0) ::munmap(start + lead + bytes, spare - lead);
    return start + lead;
  }

  static std::size_t PageRounded(std::size_t bytes) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
  }

  void Grow(std::size_t extra) {
    std::size_t wanted = size_ + extra;
    std::size_t next = capacity_ < 1024 ? 1024 : capacity_ + capacity_ / 2;
    if (next < wanted) next = wanted;
    if (next > SIZE_MAX / 2 / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = next * sizeof(T);
    if (bytes >= kMapBytes) {
      return GrowMapped(wanted * sizeof(T),
                        bytes < kHugePage ? PageRounded(bytes) : (bytes + kHugePage - 1) / kHugePage * kHugePage);
    }
    void* grown = std::realloc(data_, bytes);
    if (!grown) throw AllocationRefused(bytes);
    data_ = static_cast<T*>(grown);
    capacity_ = bytes / sizeof(T);
  }

  // Room for at least `needed` bytes, `bytes` if it comes fresh. Kept pages first (only what
  // is needed: they are resident already): the block right behind this one, without moving;
  // then any kept block, copying into it. Only then fresh pages, moved onto with mremap so
  // that nothing is copied.
  void GrowMapped(std::size_t needed, std::size_t bytes) {
    ReleasedBlocks& blocks = ReleasedBlocks::Process();
    const std::size_t held = MappedBytes();
    if (mapped_) {
      auto* const end = reinterpret_cast<unsigned char*>(data_) + held;
      if (const std::size_t added = blocks.TakeFollowing(end, needed - held)) {
        capacity_ = (held + added) / sizeof(T);
        ownMapping_ = false;
        return;
      }
    }
    // Growing to a huge page or more, it asks for at least one, as it would map one fresh.
    const std::size_t asked = bytes < kHugePage ? needed : std::max(needed, kHugePage);
    if (const ReleasedBlocks::Block kept = blocks.Take(asked); kept.start != nullptr) {
      MoveTo(kept.start, kept.bytes, false);
      return;
    }
    void* place = MapAligned(bytes);
    // Kept blocks beside fresh pages would raise the peak by what they hold. Not for less than
    // a huge page: that barely moves the peak, and the large blocks are still to come for.
    if (bytes >= kHugePage) blocks.DropAll();
    // Pages of kept blocks may lie in several of the kernel's mappings (blocks joined, or grown
    // into the next one), which mremap cannot move: it fails with EFAULT, and older kernels
    // (Debian 12's 6.1 among them) have unmapped the place it was to move them to by then, so
    // a copy into that place would write where nothing is mapped. Such pages are copied into
    // the fresh place untouched; pages in one mapping are moved.
    if (mapped_ && (ownMapping_ || ReleasedBlocks::WithinOneMapping(data_, held))) {
      void* grown = ::mremap(data_, held, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, place);
      if (grown == MAP_FAILED) {
        ::munmap(place, bytes);
        throw AllocationRefused(bytes);
      }
      data_ = static_cast<T*>(grown);
      capacity_ = bytes / sizeof(T);
    } else {
      MoveTo(place, bytes, true);
    }
    ::madvise(data_, bytes, MADV_HUGEPAGE);
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool mapped_ = false;
  // The mapping is one the kernel made for this array (and mremap moved), not kept blocks.
  bool ownMapping_ = false;
};

}  // namespace velmora
