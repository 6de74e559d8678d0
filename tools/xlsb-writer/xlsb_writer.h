// SPDX-License-Identifier: GPL-3.0-or-later
// A small writer of Excel binary workbooks (.xlsb) for the tests, the fuzzer's seeds and the bench.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::xlsbwriter {

// One sheet's part: records appended in the order given, as MS-XLSB lays them out. A cell's
// `style` counts the workbook's cell formats (XlsbWriter's kStyle…).
class SheetRecords {
public:
  void Row(std::uint32_t row);
  void Blank(std::uint32_t column, std::uint32_t style = 0);
  void Number(std::uint32_t column, double value, std::uint32_t style = 0);  // BrtCellReal
  void Rk(std::uint32_t column, std::uint32_t rk, std::uint32_t style = 0);  // BrtCellRk, raw
  void SharedString(std::uint32_t column, std::uint32_t index);
  void InlineString(std::uint32_t column, const std::string& utf8);  // BrtCellSt
  void RichString(std::uint32_t column, const std::string& utf8);    // BrtCellRString, one run
  void Boolean(std::uint32_t column, bool value);
  void Error(std::uint32_t column, std::uint8_t code);
  // Formulas (=1) with a cached result.
  void FormulaNumber(std::uint32_t column, double value, std::uint32_t style = 0);
  void FormulaString(std::uint32_t column, const std::string& utf8);
  void FormulaBoolean(std::uint32_t column, bool value);
  void FormulaError(std::uint32_t column, std::uint8_t code);
  // The short records of Excel 2016+: the column is the last cell's plus one.
  void ShortNumber(double value, std::uint32_t style = 0);
  void ShortRk(std::uint32_t rk, std::uint32_t style = 0);
  void ShortSharedString(std::uint32_t index);
  void ShortInlineString(const std::string& utf8);
  void ShortBoolean(bool value);
  void ShortError(std::uint8_t code);
  void ShortBlank();
  // Any record, for damaged sheets.
  void Raw(std::uint16_t type, const std::vector<std::uint8_t>& body);
  // Bytes as they stand, headers and all, for records no writer makes.
  void RawBytes(const std::vector<std::uint8_t>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }

private:
  std::vector<std::uint8_t> bytes_;
};

struct Sheet {
  enum class Kind : std::uint8_t { Worksheet, Macro, Chart };
  std::string name;
  Kind kind = Kind::Worksheet;
  std::uint32_t state = 0;  // 0 visible, 1 hidden, 2 very hidden
  // Written as BrtWsDim before the cells (zero-based, both ends included), when set.
  bool declaresExtent = false;
  std::uint32_t firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
  SheetRecords records{};
};

// A defined name: workbook-level (sheetLevel < 0) or of one sheet, its formula one 3-D
// reference (PtgArea3d) to an area of `sheet`, or `tokens` as given when not empty.
struct Name {
  std::string name;
  std::uint32_t sheet = 0;
  std::uint32_t firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
  int sheetLevel = -1;
  bool builtIn = false;
  std::vector<std::uint8_t> tokens{};
};

struct Workbook {
  // The cell formats of styles.bin, in order: General, a built-in date (14), a code of its
  // own with a date ("yyyy\"年\"m\"月\"d\"日\" hh:mm"), and a percentage (10).
  static constexpr std::uint32_t kStyleGeneral = 0, kStyleDate = 1, kStyleOwnDate = 2, kStylePercent = 3;

  bool date1904 = false;
  std::vector<std::string> sharedStrings;  // UTF-8
  std::vector<bool> richStrings;           // beside sharedStrings: written with a run
  std::vector<Sheet> sheets;
  std::vector<Name> names;
  std::vector<std::uint8_t> rawWorkbookRecords;  // appended to workbook.bin as they stand
};

// The package's bytes: content types, relationships, workbook.bin, sharedStrings.bin,
// styles.bin and a part per sheet, deflated by libzip.
std::vector<std::uint8_t> WriteXlsb(const Workbook& workbook);
void WriteXlsbFile(const Workbook& workbook, const std::string& path);

}  // namespace velmora::xlsbwriter
