// SPDX-License-Identifier: GPL-3.0-or-later
// node make_xls.cjs FILE: writes the benchmark's workbook with SheetJS as BIFF8, 65,536 rows
// (a BIFF8 sheet's most) of 10 columns: four of numbers, three of Chinese text, three of dates.
const XLSX = require("xlsx");

const rows = 65536;
const sheet = {};
const districts = ["朝阳区", "海淀区", "浦东新区", "天河区", "武侯区", "西湖区", "鼓楼区", "江北区"];
for (let r = 0; r < rows; ++r) {
  const put = (c, cell) => { sheet[XLSX.utils.encode_cell({ r, c })] = cell; };
  put(0, { t: "n", v: r + 1 });
  put(1, { t: "n", v: r * 1.5 + 0.25 });
  put(2, { t: "n", v: -r / 7 });
  put(3, { t: "n", v: (r * 7919) % 100000 / 100 });
  put(4, { t: "s", v: "产品编号" + r });
  put(5, { t: "s", v: "北京市" + districts[r % districts.length] + "第" + (r % 500) + "号" });
  put(6, { t: "s", v: "备注：第" + r + "行的说明文字" });
  put(7, { t: "n", v: 40000 + (r % 3650), z: "yyyy-mm-dd" });
  put(8, { t: "n", v: 43000 + r / 24, z: "yyyy-mm-dd hh:mm:ss" });
  put(9, { t: "n", v: (r % 1440) / 1440, z: "hh:mm" });
}
sheet["!ref"] = XLSX.utils.encode_range({ s: { r: 0, c: 0 }, e: { r: rows - 1, c: 9 } });
const book = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(book, sheet, "数据");
XLSX.writeFile(book, process.argv[2], { bookType: "biff8" });
