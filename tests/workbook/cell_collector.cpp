// SPDX-License-Identifier: GPL-3.0-or-later
#include "cell_collector.h"

#include <charconv>
#include <cstdio>

namespace velmora::workbook {

std::string NumberText(double number) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

std::string DateText(const DateTimeParts& date) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", date.year, date.month, date.day,
                date.hour, date.minute, date.second, date.nanosecond / 1'000'000);
  return buffer;
}

std::string CellText(const Value& value) {
  switch (value.kind) {
    case ValueKind::Double: return "number:" + NumberText(value.real);
    case ValueKind::DateTime: return "date:" + DateText(value.dateTime);
    case ValueKind::Text: return "text:" + std::string(value.bytes);
    case ValueKind::Boolean: return value.boolean ? "boolean:true" : "boolean:false";
    default: return "unexpected kind " + std::to_string(static_cast<int>(value.kind));
  }
}

void CellCollector::Cell(std::uint32_t row, std::uint32_t column, const Value& value) {
  if (row < lastRow_) rowsAscending = false;
  lastRow_ = row;
  cellGivenTwice |= !cells.emplace(std::make_pair(row, column), CellText(value)).second;
}

}  // namespace velmora::workbook
