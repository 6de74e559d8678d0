// SPDX-License-Identifier: GPL-3.0-or-later
// A list of offsets kept in the narrowest width (1, 2, 4 or 8 bytes) that holds them all.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/growable_array.h"

namespace velmora {

// A growing list of offsets kept in the narrowest of 1, 2, 4 or 8 bytes that holds every one
// added so far. A table's cell ends within a row nearly always fit a byte and its row starts
// four: at a few bytes per cell, the bookkeeping would otherwise be as large as the text it
// indexes, and every byte of it is memory the kernel must clear before first use. A wider
// offset moves the list to the wider width once.
class PackedOffsets {
public:
  void PushBack(std::uint64_t offset) {
    if (offset > limit_) Widen(offset);
    switch (width_) {
      case 1: narrow8_.PushBack(static_cast<std::uint8_t>(offset)); break;
      case 2: narrow16_.PushBack(static_cast<std::uint16_t>(offset)); break;
      case 4: narrow32_.PushBack(static_cast<std::uint32_t>(offset)); break;
      default: wide_.PushBack(offset);
    }
    ++size_;
  }

  // `count` offsets at once: widened once for the largest, then stored in one pass.
  void Append(const std::uint32_t* offsets, std::size_t count) {
    std::uint32_t largest = 0;
    for (std::size_t i = 0; i < count; ++i) largest = std::max(largest, offsets[i]);
    if (largest > limit_) Widen(largest);
    switch (width_) {
      case 1: AppendNarrowed(narrow8_, offsets, count); break;
      case 2: AppendNarrowed(narrow16_, offsets, count); break;
      case 4: AppendNarrowed(narrow32_, offsets, count); break;
      default: AppendNarrowed(wide_, offsets, count);
    }
    size_ += count;
  }

  std::uint64_t operator[](std::size_t index) const {
    switch (width_) {
      case 1: return narrow8_[index];
      case 2: return narrow16_[index];
      case 4: return narrow32_[index];
      default: return wide_[index];
    }
  }

  std::size_t Size() const { return size_; }
  // How many bytes each offset takes now.
  int Width() const { return width_; }

  // Gives back the spare capacity once nothing more will be added.
  void ShrinkToFit() {
    narrow8_.ShrinkToFit();
    narrow16_.ShrinkToFit();
    narrow32_.ShrinkToFit();
    wide_.ShrinkToFit();
  }

private:
  template <class Narrow>
  static void AppendNarrowed(GrowableArray<Narrow>& to, const std::uint32_t* offsets, std::size_t count) {
    Narrow* out = to.Reserve(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<Narrow>(offsets[i]);
    to.Commit(count);
  }

  void Widen(std::uint64_t offset) {
    GrowableArray<std::uint16_t> to16;
    GrowableArray<std::uint32_t> to32;
    GrowableArray<std::uint64_t> to64;
    const int width = offset <= std::numeric_limits<std::uint16_t>::max()   ? 2
                      : offset <= std::numeric_limits<std::uint32_t>::max() ? 4
                                                                            : 8;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t kept = (*this)[i];
      switch (width) {
        case 2: to16.PushBack(static_cast<std::uint16_t>(kept)); break;
        case 4: to32.PushBack(static_cast<std::uint32_t>(kept)); break;
        default: to64.PushBack(kept);
      }
    }
    narrow8_ = GrowableArray<std::uint8_t>();
    narrow16_ = std::move(to16);
    narrow32_ = std::move(to32);
    wide_ = std::move(to64);
    width_ = width;
    limit_ = width == 2 ? std::numeric_limits<std::uint16_t>::max()
             : width == 4 ? std::numeric_limits<std::uint32_t>::max()
                          : std::numeric_limits<std::uint64_t>::max();
  }

  GrowableArray<std::uint8_t> narrow8_;
  GrowableArray<std::uint16_t> narrow16_;
  GrowableArray<std::uint32_t> narrow32_;
  GrowableArray<std::uint64_t> wide_;
  std::size_t size_ = 0;
  int width_ = 1;
  std::uint64_t limit_ = std::numeric_limits<std::uint8_t>::max();
};

}  // namespace velmora
