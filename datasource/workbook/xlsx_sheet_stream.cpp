// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/xlsx_sheet_stream.h"

#include <charconv>
#include <string>

#include "workbook/cell_reference.h"
#include "workbook/workbook_fault.h"
#include "workbook/xlsx_cell_hand_off.h"
#include "workbook/xml_part.h"

namespace velmora::workbook {
namespace {

std::uint32_t RowNumberOf(std::string_view text) {
  std::uint32_t row = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), row);
  if (error != std::errc() || end != text.data() + text.size() || row == 0 || row > kMaxRows) {
    throw DamagedWorkbook("行号 '" + std::string(text) + "' 超出范围");
  }
  return row - 1;
}

class SheetHandler : public XmlHandler {
public:
  SheetHandler(const XlsxCellContext& context, const std::vector<std::uint8_t>& dateStyles, CellSink& sink)
      : dateStyles_(dateStyles), cells_(context, sink) {}

  // Every cell's value has reached the sink once this returns.
  void Finish() { cells_.Finish(); }

  void Start(std::string_view name, const XmlAttributes& attributes) override {
    switch (name.size()) {
      case 1:
        if (name[0] == 'c') {
          StartCell(attributes);
        } else if (name[0] == 'v') {
          capture_ = inCell_;
        } else if (name[0] == 't') {
          capture_ = inInline_ && !inPhonetic_;
        }
        return;
      case 2:
        if (name == "is") inInline_ = inCell_;
        return;
      case 3:
        if (name == "row") StartRow(attributes);
        else if (name == "rPh") inPhonetic_ = true;
        return;
      default: return;
    }
  }

  void End(std::string_view name) override {
    switch (name.size()) {
      case 1:
        if (name[0] == 'c') {
          EndCell();
        } else if (name[0] == 'v' || name[0] == 't') {
          if (capture_) hasValue_ = true;
          capture_ = false;
        }
        return;
      case 2:
        if (name == "is") inInline_ = false;
        return;
      case 3:
        if (name == "rPh") inPhonetic_ = false;
        return;
      default: return;
    }
  }

  void Text(std::string_view text) override {
    if (capture_) text_.append(text);
  }

private:
  void StartRow(const XmlAttributes& attributes) {
    const std::string_view r = attributes.Find("r");
    const std::uint32_t row = r.empty() ? row_ + (started_ ? 1 : 0) : RowNumberOf(r);
    MoveToRow(row);
    column_ = -1;
  }

  void MoveToRow(std::uint32_t row) {
    if (started_ && row < row_) {
      throw DamagedWorkbook("第 " + std::to_string(row + 1) + " 行出现在第 " + std::to_string(row_ + 1) + " 行之后");
    }
    if (row >= kMaxRows) throw DamagedWorkbook("行数超出工作表的范围");
    if (!started_ || row != row_) column_ = -1;
    row_ = row;
    started_ = true;
  }

  void StartCell(const XmlAttributes& attributes) {
    std::string_view reference, type, style;
    // Compared by their letters: measurably quicker than a string comparison per attribute
    // of millions of cells.
    for (int i = 0; i < attributes.Count(); ++i) {
      const std::string_view key = attributes.Name(i);
      if (key.size() != 1) continue;
      switch (key[0]) {
        case 'r': reference = attributes.Value(i); break;
        case 't': type = attributes.Value(i); break;
        case 's': style = attributes.Value(i); break;
        default: break;
      }
    }
    if (reference.empty()) {
      // Cells without a reference follow the one before them.
      if (!started_) MoveToRow(0);
      ++column_;
      if (column_ >= static_cast<std::int64_t>(kMaxColumns)) throw DamagedWorkbook("列数超出工作表的范围");
    } else {
      const auto position = ParseCellReference(reference);
      if (!position) throw DamagedWorkbook("单元格引用 '" + std::string(reference) + "' 无效");
      MoveToRow(position->row);
      column_ = position->column;
    }
    type_ = XlsxCellTypeOf(type);
    std::uint32_t styleIndex = 0;
    std::from_chars(style.data(), style.data() + style.size(), styleIndex);
    dateStyle_ = styleIndex < dateStyles_.size() && dateStyles_[styleIndex] != 0;
    text_.clear();
    hasValue_ = false;
    inCell_ = true;
  }

  void EndCell() {
    inCell_ = false;
    // Formatted but empty, a formula never computed, or one whose result is empty text.
    if (!hasValue_ || text_.empty()) return;
    cells_.Add(row_, static_cast<std::uint32_t>(column_), type_, dateStyle_, text_);
  }

  const std::vector<std::uint8_t>& dateStyles_;
  XlsxCellHandOff cells_;
  std::uint32_t row_ = 0;
  std::int64_t column_ = -1;
  bool started_ = false;
  bool inCell_ = false;
  bool inInline_ = false;
  bool inPhonetic_ = false;
  bool capture_ = false;
  bool hasValue_ = false;
  bool dateStyle_ = false;
  XlsxCellType type_ = XlsxCellType::Number;
  std::string text_;
};

class DimensionHandler : public XmlHandler {
public:
  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (name == "dimension") {
      extent = ParseRangeReference(attributes.Find("ref"));
      throw StopParsing();
    }
    if (name == "sheetData") throw StopParsing();
  }
  void End(std::string_view) override {}
  std::optional<CellRange> extent;
};

}  // namespace

void StreamXlsxSheet(const ZipArchive& archive, std::string_view part, const XlsxCellContext& context,
                     const std::vector<std::uint8_t>& dateStyles, CellSink& sink) {
  SheetHandler handler(context, dateStyles, sink);
  ParseXmlPart(archive, part, handler);
  handler.Finish();
}

std::optional<CellRange> ReadXlsxDimension(const ZipArchive& archive, std::string_view part) {
  DimensionHandler handler;
  ParseXmlPart(archive, part, handler);
  return handler.extent;
}

}  // namespace velmora::workbook
