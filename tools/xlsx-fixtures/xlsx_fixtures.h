// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace velmora::xlsxfixtures {

// A workbook of every kind of cell, written as Excel would (shared strings, styles):
//   Sheet1  A1:I4, header 名称 数量 日期 时间 (empty) 真假 公式 名称 a.b; row 3 empty;
//           a formatted empty cell at M21 beyond the values; a print area and an autofilter
//   隐藏    hidden, A1 "h", A2 1
//   图表    a chart sheet
//   空      no values
// and the workbook names 区域 = Sheet1!$A$1:$B$4 (kept), 两块 (two areas), 公式名 (=1+2)
// and Sheet1!局部 (sheet-level).
void WriteKindsWorkbook(const std::string& path);

// The benchmark's workbook: one sheet "Sheet1" of a header row and `rows` rows of five
// columns (编号 a whole number, 名称 Chinese text, 金额 a fraction, 日期 a date, 备注 text),
// its text in the shared string table as Excel writes it.
void WriteBenchmarkWorkbook(const std::string& path, int rows);

// Writes every fixture into `folder` (created): kinds.xlsx.
void WriteAllFixtures(const std::string& folder);

}  // namespace velmora::xlsxfixtures
