// SPDX-License-Identifier: GPL-3.0-or-later
#include "table_workbook.h"

#include <xlsxwriter.h>

#include <charconv>
#include <stdexcept>
#include <vector>

#include "value_encoder.h"

namespace velmora::xlsxfixtures {
namespace {

using accesswriter::Column;
using accesswriter::ColumnType;

// Turns one table of the Access writer into an xlsx workbook through libxlsxwriter. Columns are
// first mapped to cell kinds; SheetWriter then holds the open workbook and parses the text of a
// cell by the kind of its column. WriteTableWorkbook drives it in a fixed order: construct, header
// in sheet row 0, data from row 1, then Close, which writes the file. A failure before Close
// throws and drops the workbook unwritten.
enum class CellKind { Number, Text, Date, Boolean };

CellKind CellKindOf(const Column& column) {
  // A calculated column shows its result, so its cells take the result's kind.
  switch (column.calculation ? column.calculation->result : column.type) {
    case ColumnType::YesNo: return CellKind::Boolean;
    case ColumnType::Byte:
    case ColumnType::Integer:
    case ColumnType::LongInteger:
    case ColumnType::Currency:
    case ColumnType::Single:
    case ColumnType::Double:
    case ColumnType::Decimal: return CellKind::Number;
    case ColumnType::DateTime: return CellKind::Date;
    case ColumnType::Text:
    case ColumnType::Memo: return CellKind::Text;
    case ColumnType::Ole:
    case ColumnType::ReplicationId: break;
  }
  // Reached by the types that break out of the switch. The switch has no default, so a new
  // ColumnType ends here too until it is given a kind.
  throw std::runtime_error("column " + column.name + ": no workbook cell holds its type");
}

std::vector<CellKind> CellKindsOf(const accesswriter::Table& table) {
  std::vector<CellKind> kinds;
  for (const Column& column : table.columns) kinds.push_back(CellKindOf(column));
  return kinds;
}

void Check(lxw_error error, const std::string& what) {
  if (error != LXW_NO_ERROR) throw std::runtime_error(what + ": " + lxw_strerror(error));
}

class SheetWriter {
public:
  SheetWriter(const accesswriter::Table& table, const std::string& path)
      // The kinds first: a column no cell can hold fails before the workbook exists.
      : table_(table), kinds_(CellKindsOf(table)), workbook_(workbook_new(path.c_str())) {
    if (workbook_ == nullptr) throw std::runtime_error("cannot create " + path);
    sheet_ = workbook_add_worksheet(workbook_, "Sheet1");
    date_ = workbook_add_format(workbook_);
    format_set_num_format(date_, "yyyy-mm-dd hh:mm:ss");
  }
  // Left without Close (a failure): discarded unwritten.
  ~SheetWriter() { lxw_workbook_free(workbook_); }
  SheetWriter(const SheetWriter&) = delete;
  SheetWriter& operator=(const SheetWriter&) = delete;

  void WriteHeader() {
    for (lxw_col_t c = 0; c < table_.columns.size(); ++c) {
      Check(worksheet_write_string(sheet_, 0, c, table_.columns[c].name.c_str(), nullptr), "header");
    }
  }

  void WriteRow(lxw_row_t row, const accesswriter::Row& cells) {
    for (lxw_col_t c = 0; c < cells.size(); ++c) {
      // A NULL is an empty optional and gets no cell at all. The row in the message counts from 0
      // with the header, so "row 1" is the first data row.
      if (cells[c]) Check(WriteCell(row, c, *cells[c]), "row " + std::to_string(row));
    }
  }

  void Close() {
    lxw_workbook* workbook = workbook_;
    // workbook_close frees the workbook even when it fails, so the pointer is cleared first;
    // otherwise the destructor would free it a second time.
    workbook_ = nullptr;
    Check(workbook_close(workbook), "write");
  }

private:
  lxw_error WriteCell(lxw_row_t row, lxw_col_t c, const std::string& text) {
    const Column& column = table_.columns[c];
    switch (kinds_[c]) {
      case CellKind::Number: return worksheet_write_number(sheet_, row, c, NumberOf(column, text), nullptr);
      case CellKind::Text: return worksheet_write_string(sheet_, row, c, text.c_str(), nullptr);
      case CellKind::Boolean: return worksheet_write_boolean(sheet_, row, c, accesswriter::ParseYesNo(text), nullptr);
      case CellKind::Date: {
        const accesswriter::DateTimeText date = accesswriter::ParseDateTime(column, text);
        lxw_datetime when{date.year, date.month, date.day, date.hour, date.minute, static_cast<double>(date.second)};
        return worksheet_write_datetime(sheet_, row, c, &when, date_);
      }
    }
    return LXW_NO_ERROR;
  }

  // The whole text must be one number in the C locale: "12.5" gives 12.5, while "12abc" stops
  // early and "1e400" is out of range, and both throw.
  static double NumberOf(const Column& column, const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) {
      throw std::runtime_error("value \"" + text + "\" for column " + column.name + ": not a number");
    }
    return value;
  }

  const accesswriter::Table& table_;
  // Members are initialised in the order declared here, so kinds_ has to stay before workbook_: an
  // unsupported column then throws while there is no workbook to free.
  std::vector<CellKind> kinds_;
  lxw_workbook* workbook_;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* date_ = nullptr;
};

}  // namespace

void WriteTableWorkbook(const accesswriter::Table& table, const std::string& path) {
  SheetWriter writer(table, path);
  writer.WriteHeader();
  if (table.generate) {
    // One row buffer serves the whole run and is not cleared between calls, so the generator must
    // reset a cell that becomes NULL.
    accesswriter::Row row(table.columns.size());
    // The generator returns false when there is no row for the index, which ends the loop without
    // writing the buffer. Index 0 lands in sheet row 1, below the header.
    for (std::uint64_t index = 0; table.generate(index, row); ++index) {
      writer.WriteRow(static_cast<lxw_row_t>(index + 1), row);
    }
  } else {
    for (std::size_t index = 0; index < table.rows.size(); ++index) {
      writer.WriteRow(static_cast<lxw_row_t>(index + 1), table.rows[index]);
    }
  }
  writer.Close();
}

}  // namespace velmora::xlsxfixtures
