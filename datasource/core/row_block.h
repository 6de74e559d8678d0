// SPDX-License-Identifier: GPL-3.0-or-later
// Whole rows of a table as display text, written on the thread that read them and handed over at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "core/growable_array.h"

namespace velmora {

// Rows written where their values were read (a worker thread of a reader), so that the table
// they go to takes them with a copy and a few offsets instead of a call per cell on the one
// thread that builds it. The text of every cell back to back; each row's start in it, each
// cell's end from the start of its row. Every row holds the same number of cells.
// Cleared and written again for each piece: its buffers keep their room.
class RowBlock {
public:
  void Clear() {
    text_.EraseFront(text_.Size());
    rowStarts_.EraseFront(rowStarts_.Size());
    cellEnds_.EraseFront(cellEnds_.Size());
    rowStart_ = 0;
  }

  void AddCell(std::string_view text) {
    text_.Append(text.data(), text.size());
    const std::size_t end = text_.Size() - rowStart_;
    if (end > UINT32_MAX) throw std::length_error("row block: a row of 4 GB or more");
    cellEnds_.PushBack(static_cast<std::uint32_t>(end));
  }
  void EndRow() {
    rowStarts_.PushBack(rowStart_);
    rowStart_ = text_.Size();
  }

  std::size_t RowCount() const { return rowStarts_.Size(); }
  std::size_t CellCount() const { return cellEnds_.Size(); }
  std::string_view Text() const { return {text_.Data(), text_.Size()}; }
  std::size_t RowStart(std::size_t row) const { return rowStarts_[row]; }
  std::uint32_t CellEnd(std::size_t cell) const { return cellEnds_[cell]; }
  // The cell ends from cell `first` on.
  const std::uint32_t* CellEnds(std::size_t first) const { return cellEnds_.Data() + first; }

  // Room for about `textBytes` of text in `cells` cells of `rows` rows: made by the thread that
  // owns the block, not the worker that writes it, whose allocations would stay in its arena.
  void Reserve(std::size_t textBytes, std::size_t cells, std::size_t rows) {
    text_.Reserve(textBytes);
    cellEnds_.Reserve(cells);
    rowStarts_.Reserve(rows);
  }

private:
  GrowableArray<char> text_;
  GrowableArray<std::size_t> rowStarts_;
  GrowableArray<std::uint32_t> cellEnds_;
  std::size_t rowStart_ = 0;
};

}  // namespace velmora
