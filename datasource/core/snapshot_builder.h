// SPDX-License-Identifier: GPL-3.0-or-later
// The receiving side of a table read: columns, then each row's values, then the row's end.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/row_block.h"
#include "core/value.h"

namespace velmora {

class DateTimeText;

// How a provider hands a whole table over: column names first, then each row's cells in
// column order. The builder turns values into their display text as they arrive.
class SnapshotBuilder {
public:
  virtual ~SnapshotBuilder() = default;
  virtual void AddColumn(std::string name) = 0;
  // Where the rows go, asked for once every column is added: this builder, or for one that
  // stands in front of another only to see the columns whole (to name them), that other one,
  // so that a table's cells do not pass through it.
  virtual SnapshotBuilder& Rows() { return *this; }
  virtual void AppendValue(const Value& value) = 0;
  // A Text value the provider knows to be the same text as that of every other cell it gives
  // with this `id` in the table (a workbook's shared string): a builder may keep the text once
  // and let the cells refer to it, as one text used by a whole sheet would otherwise be kept
  // again for every cell.
  virtual void AppendRepeatedText(std::string_view text, std::uint64_t /*id*/) {
    Value value;
    value.kind = ValueKind::Text;
    value.bytes = text;
    AppendValue(value);
  }
  virtual void EndRow() = 0;
  // The rows of `block` from `firstRow` on, their cells written as TextDates() writes values
  // (only for a builder that gives it): as if each cell came as Text and each row ended. A
  // builder that keeps text takes them whole.
  virtual void AppendRows(const RowBlock& block, std::size_t firstRow) {
    const std::size_t columns = block.RowCount() == 0 ? 0 : block.CellCount() / block.RowCount();
    Value value;
    value.kind = ValueKind::Text;
    for (std::size_t row = firstRow; row < block.RowCount(); ++row) {
      const std::string_view text = block.Text().substr(block.RowStart(row));
      std::size_t begin = 0;
      for (std::size_t cell = row * columns; cell < (row + 1) * columns; ++cell) {
        value.bytes = text.substr(begin, block.CellEnd(cell) - begin);
        AppendValue(value);
        begin = block.CellEnd(cell);
      }
      EndRow();
    }
  }
  // Forgets every column and row added so far, for a provider that finds while reading that
  // it must begin again (a workbook's sheet whose declared extent was not its rectangle).
  virtual void Restart() { throw std::logic_error("this snapshot builder cannot restart"); }
  // The dates a builder that keeps only values' text writes them by; null for one that keeps
  // more. Where it is given, a value may come as its text already written by it, Text in
  // kind, with the same result: a provider can write it on the threads that decode.
  virtual const DateTimeText* TextDates() const { return nullptr; }
};

}  // namespace velmora
