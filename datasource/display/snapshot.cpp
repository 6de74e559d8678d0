// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/snapshot.h"

#include <algorithm>
#include <stdexcept>

namespace velmora {

Snapshot::Snapshot(const DateTimePatterns& patterns) : dates_(patterns) {}

void Snapshot::AddColumn(std::string name) {
  if (rowStart_.Size() != 0 || cellsInRow_ != 0) {
    throw std::logic_error("snapshot: column added after rows");
  }
  columns_.push_back(std::move(name));
}

void Snapshot::AppendValue(const Value& value) { AddCellText(ValueText(value, dates_, scratch_)); }

void Snapshot::AddCellText(std::string_view text) {
  if (cellsInRow_ == columns_.size()) throw std::logic_error("snapshot: more cells than columns");
  text_.Append(text.data(), text.size());
  cellEnd_.PushBack(text_.Size() - currentRowStart_);
  ++cellsInRow_;
}

// A referring cell ends where the cell before it does, as an empty one: only a cell that
// looks empty is looked up among them, and every other keeps its one byte of bookkeeping.
void Snapshot::AppendRepeatedText(std::string_view text, std::uint64_t id) {
  if (text.size() < kMinReferredBytes) return AddCellText(text);
  const auto [found, added] = keptById_.try_emplace(id, static_cast<std::uint32_t>(kept_.size()));
  if (!added && kept_[found->second].size == text.size()) {
    AddCellText({});
    referring_.push_back({cellEnd_.Size() - 1, found->second});
    return;
  }
  // A text of another length is no repeat of the one kept: it is kept too, and is the one
  // later cells of the id refer to.
  found->second = static_cast<std::uint32_t>(kept_.size());
  kept_.push_back({text_.Size(), text.size()});
  AddCellText(text);
}

void Snapshot::EndRow() {
  if (cellsInRow_ != columns_.size()) throw std::logic_error("snapshot: fewer cells than columns");
  rowStart_.PushBack(currentRowStart_);
  currentRowStart_ = text_.Size();
  cellsInRow_ = 0;
}

// The block's text from the first row taken on is copied at once; its rows start where they
// land in the table's text, its cells end where they did in the block's rows.
void Snapshot::AppendRows(const RowBlock& block, std::size_t firstRow) {
  const std::size_t columns = columns_.size();
  if (cellsInRow_ != 0 || block.CellCount() != block.RowCount() * columns) {
    throw std::logic_error("snapshot: rows of another width");
  }
  if (firstRow >= block.RowCount()) return;
  const std::size_t from = block.RowStart(firstRow);
  const std::uint64_t base = text_.Size();
  const std::string_view text = block.Text().substr(from);
  text_.Append(text.data(), text.size());
  for (std::size_t row = firstRow; row < block.RowCount(); ++row) rowStart_.PushBack(base + (block.RowStart(row) - from));
  cellEnd_.Append(block.CellEnds(firstRow * columns), block.CellCount() - firstRow * columns);
  currentRowStart_ = text_.Size();
}

void Snapshot::Restart() {
  columns_.clear();
  text_ = GrowableArray<char>();
  rowStart_ = PackedOffsets();
  cellEnd_ = PackedOffsets();
  currentRowStart_ = 0;
  cellsInRow_ = 0;
  kept_.clear();
  keptById_.clear();
  referring_.clear();
}

void Snapshot::Finish() {
  text_.ShrinkToFit();
  rowStart_.ShrinkToFit();
  cellEnd_.ShrinkToFit();
  scratch_ = std::string();
  kept_.shrink_to_fit();
  keptById_ = {};
  referring_.shrink_to_fit();
}

std::uint64_t Snapshot::HeldBytes() const {
  return text_.Size() + std::uint64_t{rowStart_.Size()} * rowStart_.Width() +
         std::uint64_t{cellEnd_.Size()} * cellEnd_.Width();
}

std::string_view Snapshot::Cell(std::int64_t row, std::size_t column) {
  const std::size_t r = static_cast<std::size_t>(row);
  const std::size_t cell = r * columns_.size() + column;
  const std::uint64_t begin = column == 0 ? 0 : cellEnd_[cell - 1];
  const std::uint64_t end = cellEnd_[cell];
  if (end == begin && !referring_.empty()) {
    const auto at = std::lower_bound(referring_.begin(), referring_.end(), cell,
                                     [](const Referring& entry, std::uint64_t c) { return entry.cell < c; });
    if (at != referring_.end() && at->cell == cell) {
      const Kept& kept = kept_[at->kept];
      return {text_.Data() + kept.offset, kept.size};
    }
  }
  return {text_.Data() + rowStart_[r] + begin, end - begin};
}

}  // namespace velmora
