// SPDX-License-Identifier: GPL-3.0-or-later
#include "xlsx_fixtures.h"

#include <xlsxwriter.h>

#include <filesystem>
#include <stdexcept>

namespace velmora::xlsxfixtures {
namespace {

void Check(lxw_error error, const char* what) {
  if (error != LXW_NO_ERROR) throw std::runtime_error(std::string(what) + ": " + lxw_strerror(error));
}

}  // namespace

void WriteKindsWorkbook(const std::string& path) {
  lxw_workbook* workbook = workbook_new(path.c_str());
  if (workbook == nullptr) throw std::runtime_error("cannot create " + path);
  lxw_format* builtInDate = workbook_add_format(workbook);
  format_set_num_format_index(builtInDate, 14);
  lxw_format* chineseDate = workbook_add_format(workbook);
  format_set_num_format(chineseDate, "yyyy\"年\"m\"月\"d\"日\"");
  lxw_format* time = workbook_add_format(workbook);
  format_set_num_format(time, "hh:mm:ss");
  lxw_format* money = workbook_add_format(workbook);
  format_set_num_format(money, "\"dd\"#,##0.00");  // letters only inside quotes: no date
  lxw_format* bordered = workbook_add_format(workbook);
  format_set_border(bordered, LXW_BORDER_THIN);

  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
  const char* header[] = {"名称", "数量", "日期", "时间", nullptr, "真假", "公式", "名称", "a.b"};
  for (lxw_col_t c = 0; c < 9; ++c) {
    if (header[c] != nullptr) worksheet_write_string(sheet, 0, c, header[c], nullptr);
  }
  worksheet_write_string(sheet, 1, 0, "苹果", nullptr);
  worksheet_write_number(sheet, 1, 1, 3, nullptr);
  worksheet_write_number(sheet, 1, 2, 45351, builtInDate);  // 2024-02-29
  worksheet_write_number(sheet, 1, 3, 0.5, time);
  worksheet_write_boolean(sheet, 1, 5, 1, nullptr);
  worksheet_write_formula_num(sheet, 1, 6, "=B2*2", nullptr, 6);
  worksheet_write_formula_str(sheet, 1, 7, "=A2&\"x\"", nullptr, "苹果x");
  worksheet_write_number(sheet, 1, 8, 1.5, money);
  worksheet_write_string(sheet, 3, 0, "梨", nullptr);
  worksheet_write_number(sheet, 3, 1, -2.25, nullptr);
  worksheet_write_number(sheet, 3, 2, 60, chineseDate);  // the 29 February 1900 that never was
  worksheet_write_boolean(sheet, 3, 5, 0, nullptr);
  worksheet_write_formula_num(sheet, 3, 6, "=B4*2", nullptr, -4.5);
  worksheet_write_number(sheet, 3, 8, 1e15, nullptr);
  worksheet_write_blank(sheet, 20, 12, bordered);
  worksheet_print_area(sheet, 0, 0, 3, 3);
  worksheet_autofilter(sheet, 0, 0, 3, 8);

  lxw_worksheet* hidden = workbook_add_worksheet(workbook, "隐藏");
  worksheet_write_string(hidden, 0, 0, "h", nullptr);
  worksheet_write_number(hidden, 1, 0, 1, nullptr);
  worksheet_hide(hidden);

  lxw_chart* chart = workbook_add_chart(workbook, LXW_CHART_COLUMN);
  chart_add_series(chart, nullptr, "=Sheet1!$B$2:$B$4");
  lxw_chartsheet* chartsheet = workbook_add_chartsheet(workbook, "图表");
  Check(chartsheet_set_chart(chartsheet, chart), "chart sheet");
  workbook_add_worksheet(workbook, "空");

  Check(workbook_define_name(workbook, "区域", "=Sheet1!$A$1:$B$4"), "区域");
  Check(workbook_define_name(workbook, "两块", "=Sheet1!$A$1:$A$2,Sheet1!$C$1:$C$2"), "两块");
  Check(workbook_define_name(workbook, "公式名", "=1+2"), "公式名");
  Check(workbook_define_name(workbook, "Sheet1!局部", "=Sheet1!$A$1"), "局部");
  Check(workbook_close(workbook), "write");
}

void WriteAllFixtures(const std::string& folder) {
  std::filesystem::create_directories(folder);
  WriteKindsWorkbook((std::filesystem::path(folder) / "kinds.xlsx").string());
}

}  // namespace velmora::xlsxfixtures
