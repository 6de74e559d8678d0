// SPDX-License-Identifier: GPL-3.0-or-later
// The command over a workbook through ACE's Excel string: its tables, a sheet's fields and a
// page of it.
#include <gtest/gtest.h>

#include "command_run.h"

namespace velmora {
namespace {

TEST(PageCommandWorkbook, TablesFieldsAndPage) {
  const std::string connection = std::string("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=") + VELMORA_XLSX_FIXTURES +
                                 "/kinds.xlsx;Extended Properties=\"Excel 12.0 Xml;HDR=YES\"";
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  };
  const Case cases[] = {
      {{"--connection", connection, "--list-tables"}, "Sheet1$\n隐藏$\n空$\n区域\n"},
      {{"--connection", connection, "--list-fields", "Sheet1$"}, "名称\n数量\n日期\n时间\nF5\n真假\n公式\n名称1\na#b\n"},
      {{"--connection", connection, "--table", "Sheet1$", "--field", "名称", "--field", "真假", "--field", "公式", "--quiet"},
       "<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\r\n"
       "<TITLE>Velmora之向导页</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<FONT SIZE=3>\r\n<HR>\r\n"
       "    苹果\r\n    True\r\n    6\r\n<HR>\r\n    \r\n    \r\n    \r\n<HR>\r\n"
       "    梨\r\n    False\r\n    -4.5\r\n<HR>\r\n</FONT>\r\n</BODY>\r\n</HTML>"},
  };
  for (const Case& each : cases) {
    const CommandRun run = RunPageCommand(each.arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, each.out);
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
}  // namespace velmora
