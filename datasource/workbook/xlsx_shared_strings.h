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
// phonetic guides of East Asian text left out, escapes undone) back to back in one buffer.
class XlsxSharedStrings {
public:
  // Empty when `part` is empty (a workbook without strings). Throws DamagedWorkbook.
  void Read(const ZipArchive& archive, std::string_view part);

  std::size_t Size() const { return ends_.Size(); }
  std::string_view At(std::size_t index) const {
    const std::uint64_t begin = index == 0 ? 0 : ends_[index - 1];
    return {text_.Data() + begin, ends_[index] - begin};
  }

private:
  friend class XlsxSharedStringsHandler;
  GrowableArray<char> text_;
  GrowableArray<std::uint64_t> ends_;
};

}  // namespace velmora::workbook
