// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "growable_array.h"
#include "workbook/zip_archive.h"

namespace velmora::workbook {

// A workbook's shared string table: every string's plain text (rich text runs joined, the
// phonetic guides of East Asian text left out, escapes undone) back to back in one buffer,
// with four bytes for where each one ends: a table of a million strings stays beside the
// opened table in memory while the sheet is read.
class XlsxSharedStrings {
public:
  // Empty when `part` is empty (a workbook without strings). Throws DamagedWorkbook, also
  // for strings of more than 4 GiB in all.
  void Read(const ZipArchive& archive, std::string_view part);

  std::size_t Size() const { return ends_.Size(); }
  std::string_view At(std::size_t index) const {
    const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
    return {text_.Data() + begin, ends_[index] - begin};
  }

private:
  friend class XlsxSharedStringsHandler;
  GrowableArray<char> text_;
  GrowableArray<std::uint32_t> ends_;
};

}  // namespace velmora::workbook
