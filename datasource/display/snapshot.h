// SPDX-License-Identifier: GPL-3.0-or-later
// Snapshot: a whole table kept as display text in one buffer, its offsets packed narrow.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/growable_array.h"
#include "core/opened_table.h"
#include "core/packed_offsets.h"
#include "core/snapshot_builder.h"
#include "display/value_text.h"

namespace velmora {

// A whole table held as display text: every cell's text back to back in one buffer, each row
// with its start and each cell with its end relative to that start, both packed narrow: about
// one byte of bookkeeping per cell and four per row instead of a string object per cell.
// A repeated text of some length is kept once: a later cell of it takes no bytes of the buffer
// and is listed apart with the text it refers to.
class Snapshot : public SnapshotBuilder, public OpenedTable {
public:
  // Shorter repeated texts are kept again for each cell: a reference takes 16 bytes.
  static constexpr std::size_t kMinReferredBytes = 64;

  explicit Snapshot(const DateTimePatterns& patterns);

  void AddColumn(std::string name) override;
  void AppendValue(const Value& value) override;
  void AppendRepeatedText(std::string_view text, std::uint64_t id) override;
  void EndRow() override;
  void AppendRows(const RowBlock& block, std::size_t firstRow) override;
  void Restart() override;
  const DateTimeText* TextDates() const override { return &dates_; }
  // Releases spare capacity; call when the provider has handed over every row.
  void Finish();
  // The bytes its text and bookkeeping take so far.
  std::uint64_t HeldBytes() const;

  const std::vector<std::string>& ColumnNames() const override { return columns_; }
  std::int64_t RowCount() const override { return static_cast<std::int64_t>(rowStart_.Size()); }
  // Views into the snapshot itself: they stay valid as long as it does.
  std::string_view Cell(std::int64_t row, std::size_t column) override;
  bool CellsShareable() const override { return true; }
  // The bytes of cell text it keeps.
  std::size_t TextBytes() const { return text_.Size(); }

private:
  // A text kept once for the cells of its id.
  struct Kept {
    std::uint64_t offset;
    std::uint64_t size;
  };
  // A cell whose text is a kept one; by cell, in the order of the cells.
  struct Referring {
    std::uint64_t cell;
    std::uint32_t kept;
  };

  // Ends a cell holding `text`, kept here.
  void AddCellText(std::string_view text);

  DateTimeText dates_;
  std::vector<std::string> columns_;
  GrowableArray<char> text_;
  PackedOffsets rowStart_;
  PackedOffsets cellEnd_;
  std::uint64_t currentRowStart_ = 0;
  std::size_t cellsInRow_ = 0;
  std::string scratch_;
  std::vector<Kept> kept_;
  std::unordered_map<std::uint64_t, std::uint32_t> keptById_;
  std::vector<Referring> referring_;
};

}  // namespace velmora
