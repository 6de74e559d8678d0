// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace velmora::workbook::testing {

using Bytes = std::vector<std::uint8_t>;

// Little-endian field writers for record bodies.
struct Body {
  Bytes bytes;
  Body& U8(std::uint8_t v);
  Body& U16(std::uint16_t v);
  Body& U32(std::uint32_t v);
  Body& F64(double v);
  Body& Raw(const std::string& raw);  // bytes as they stand (BIFF5 text in its code page)
  Body& Raw(const Bytes& raw);
  // BIFF8 characters: Latin-1 when every unit fits a byte, else UTF-16, with the flag byte.
  Body& Chars(const std::u16string& text);
  // A BIFF8 string led by its length in `lengthBytes` bytes, then flag and characters.
  Body& String8(const std::u16string& text, int lengthBytes = 2);
  // A BIFF5 string: length in `lengthBytes` bytes, then the code page's bytes.
  Body& String5(const std::string& raw, int lengthBytes = 2);
};

Bytes Record(std::uint16_t type, const Bytes& body);

// Cell records (row, column, XF, value).
Bytes NumberCell(std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value);
Bytes RkCell(std::uint16_t row, std::uint16_t column, std::uint16_t xf, std::uint32_t rk);
Bytes LabelSstCell(std::uint16_t row, std::uint16_t column, std::uint32_t index);
Bytes BoolErrCell(std::uint16_t row, std::uint16_t column, std::uint8_t value, bool error);
// A FORMULA whose cached result is the 8 bytes given (a double, or a typed non-number).
Bytes FormulaCell(std::uint16_t row, std::uint16_t column, std::uint16_t xf, const Bytes& result);
Bytes FormulaNumber(double value);
Bytes FormulaTyped(std::uint8_t type, std::uint8_t value);  // 0 text, 1 boolean, 2 error, 3 empty text

// A workbook stream: globals (BOF, the records given, one BOUNDSHEET per sheet, the records
// given after them, EOF), then each sheet's BOF, records and EOF.
struct SheetSpec {
  Bytes name;  // BOUNDSHEET's name field as written (String8/String5 with a 1-byte length)
  std::uint8_t type = 0;  // 0 worksheet or dialog, 1 macro, 2 chart, 6 VB module
  std::uint8_t hidden = 0;
  Bytes records;
};
Bytes WorkbookStream(bool biff8, const Bytes& globalsBefore, const std::vector<SheetSpec>& sheets,
                     const Bytes& globalsAfter = {});

// Joins record byte runs.
Bytes Join(std::initializer_list<Bytes> parts);

}  // namespace velmora::workbook::testing
