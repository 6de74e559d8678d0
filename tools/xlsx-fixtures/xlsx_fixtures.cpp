// SPDX-License-Identifier: GPL-3.0-or-later
#include "xlsx_fixtures.h"

#include <xlsxwriter.h>

#include <filesystem>
#include <stdexcept>

namespace velmora::xlsxfixtures {
namespace {

// Builds test workbooks with libxlsxwriter: a small one mixing cell kinds, sheet kinds and defined
// names, and a large regular one for benchmarks. Both builders keep the workbook in memory, fill
// it by zero-based row and column, and reach the disk only through workbook_close, whose result is
// checked here and thrown as an exception. WriteAllFixtures creates the folder and writes the
// small workbook into it; the benchmark one has to be asked for separately.
void Check(lxw_error error, const char* what) {
  if (error != LXW_NO_ERROR) throw std::runtime_error(std::string(what) + ": " + lxw_strerror(error));
}

}  // namespace

void WriteKindsWorkbook(const std::string& path) {
  lxw_workbook* workbook = workbook_new(path.c_str());
  if (workbook == nullptr) throw std::runtime_error("cannot create " + path);
  lxw_format* builtInDate = workbook_add_format(workbook);
  // Set by index rather than by a format string, so the file refers to a built-in format and
  // carries no format code for it.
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
  // The null at index 4 is skipped by the loop, so E1 has no cell. 名称 stands twice, in columns A
  // and H.
  const char* header[] = {"名称", "数量", "日期", "时间", nullptr, "真假", "公式", "名称", "a.b"};
  for (lxw_col_t c = 0; c < 9; ++c) {
    if (header[c] != nullptr) worksheet_write_string(sheet, 0, c, header[c], nullptr);
  }
  worksheet_write_string(sheet, 1, 0, "苹果", nullptr);
  worksheet_write_number(sheet, 1, 1, 3, nullptr);
  worksheet_write_number(sheet, 1, 2, 45351, builtInDate);  // 2024-02-29
  // A time is a fraction of a day, so 0.5 shows as 12:00:00.
  worksheet_write_number(sheet, 1, 3, 0.5, time);
  worksheet_write_boolean(sheet, 1, 5, 1, nullptr);
  // libxlsxwriter does not calculate; the last argument is stored as the result and must be kept
  // in step with the inputs. B2 is 3, so B2*2 is 6; in row 4, -2.25 gives -4.5.
  worksheet_write_formula_num(sheet, 1, 6, "=B2*2", nullptr, 6);
  worksheet_write_formula_str(sheet, 1, 7, "=A2&\"x\"", nullptr, "苹果x");
  worksheet_write_number(sheet, 1, 8, 1.5, money);
  worksheet_write_string(sheet, 3, 0, "梨", nullptr);
  worksheet_write_number(sheet, 3, 1, -2.25, nullptr);
  worksheet_write_number(sheet, 3, 2, 60, chineseDate);  // the 29 February 1900 that never was
  worksheet_write_boolean(sheet, 3, 5, 0, nullptr);
  worksheet_write_formula_num(sheet, 3, 6, "=B4*2", nullptr, -4.5);
  worksheet_write_number(sheet, 3, 8, 1e15, nullptr);
  // A blank cell is written only if it has a format; without the border M21 would not be in the
  // file.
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
  // The chart belongs to no sheet until it is set here.
  Check(chartsheet_set_chart(chartsheet, chart), "chart sheet");
  workbook_add_worksheet(workbook, "空");

  Check(workbook_define_name(workbook, "区域", "=Sheet1!$A$1:$B$4"), "区域");
  Check(workbook_define_name(workbook, "两块", "=Sheet1!$A$1:$A$2,Sheet1!$C$1:$C$2"), "两块");
  Check(workbook_define_name(workbook, "公式名", "=1+2"), "公式名");
  Check(workbook_define_name(workbook, "Sheet1!局部", "=Sheet1!$A$1"), "局部");
  // Closing also frees the workbook with its sheets and formats, so nothing above may be used
  // after it.
  Check(workbook_close(workbook), "write");
}

void WriteBenchmarkWorkbook(const std::string& path, int rows) {
  // Not in constant-memory mode, which writes inline strings: Excel writes shared strings.
  lxw_workbook* workbook = workbook_new(path.c_str());
  if (workbook == nullptr) throw std::runtime_error("cannot create " + path);
  lxw_format* date = workbook_add_format(workbook);
  format_set_num_format(date, "yyyy-mm-dd");
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
  const char* header[] = {"编号", "名称", "金额", "日期", "备注"};
  for (lxw_col_t c = 0; c < 5; ++c) worksheet_write_string(sheet, 0, c, header[c], nullptr);
  const char* goods[] = {"苹果", "香蕉", "橙子", "葡萄", "西瓜", "草莓", "菠萝", "芒果"};
  std::string name, note;
  for (int i = 1; i <= rows; ++i) {
    // Names repeat every 1000 rows, because 1000 is a multiple of 8: rows 1 and 1001 both give
    // 香蕉1. The shared string table thus holds at most 1000 of them, while the notes below differ
    // in every row.
    name = std::string(goods[i % 8]) + std::to_string(i % 1000);
    note = "第" + std::to_string(i) + "行 备注";
    worksheet_write_number(sheet, i, 0, i, nullptr);
    worksheet_write_string(sheet, i, 1, name.c_str(), nullptr);
    worksheet_write_number(sheet, i, 2, i * 1.25 + 0.01, nullptr);
    // Date serials run from 40000 to 49999 and start over: row 1 gets 40001, row 10000 gets 40000
    // again.
    worksheet_write_number(sheet, i, 3, 40000 + i % 10000, date);
    worksheet_write_string(sheet, i, 4, note.c_str(), nullptr);
  }
  Check(workbook_close(workbook), "write");
}

void WriteAllFixtures(const std::string& folder) {
  std::filesystem::create_directories(folder);
  WriteKindsWorkbook((std::filesystem::path(folder) / "kinds.xlsx").string());
}

}  // namespace velmora::xlsxfixtures
