// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet_records.h"

namespace velmora::workbook {

SheetRecords::SheetRecords(std::span<const std::uint8_t> stream, std::size_t bofOffset)
    : records_(stream, bofOffset) {
  BiffRecord bof;
  if (bofOffset >= stream.size() || !records_.Next(bof) || bof.type != biff::kBof) {
    throw XlsDamaged("工作表的位置上没有工作表");
  }
}

bool SheetRecords::Next(BiffRecord& record) {
  while (!ended_ && records_.Next(record)) {
    if (record.type == biff::kEof) break;
    if (record.type != biff::kBof) return true;
    for (int depth = 1; depth > 0 && records_.Next(record);) {
      if (record.type == biff::kBof) ++depth;
      if (record.type == biff::kEof) --depth;
    }
  }
  ended_ = true;
  return false;
}

}  // namespace velmora::workbook
