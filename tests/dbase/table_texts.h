// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "dbase/dbase_table.h"
#include "snapshot.h"

namespace velmora::dbftest {

// Dates and times as the tests write them out.
inline DateTimePatterns TestPatterns() {
  DateTimePatterns patterns;
  patterns.shortDate = "yyyy-MM-dd";
  patterns.longTime = "HH:mm:ss";
  return patterns;
}

// A table as the opened table shows it: field names, then each record's display texts.
struct TableTexts {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};

inline TableTexts ReadTexts(dbase::DbaseTable& table) {
  Snapshot snapshot(TestPatterns());
  table.Read(snapshot);
  snapshot.Finish();
  TableTexts texts{snapshot.ColumnNames(), {}};
  for (std::int64_t row = 0; row < snapshot.RowCount(); ++row) {
    auto& cells = texts.rows.emplace_back();
    for (std::size_t column = 0; column < texts.columns.size(); ++column) {
      cells.emplace_back(snapshot.Cell(row, column));
    }
  }
  return texts;
}

inline TableTexts ReadTexts(const std::string& path) {
  dbase::DbaseTable table = dbase::DbaseTable::Open(path);
  return ReadTexts(table);
}

}  // namespace velmora::dbftest
