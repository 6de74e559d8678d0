// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture_set.h"

#include <utility>

namespace accesswriter {

namespace {

using T = ColumnType;

// AllTypes and Nulls share this list, and their cells follow its order. The numbers after a type
// are text length, precision and scale, so the 255 on Decimal only fills the position before 18
// and 4.
const std::vector<Column> kEveryType = {
    {"YesNo", T::YesNo},       {"Byte", T::Byte},
    {"Integer", T::Integer},   {"Long", T::LongInteger},
    {"Currency", T::Currency}, {"Single", T::Single},
    {"Double", T::Double},     {"DateTime", T::DateTime},
    {"Text", T::Text, 255},    {"Memo", T::Memo},
    {"Guid", T::ReplicationId}, {"Decimal", T::Decimal, 255, 18, 4},
};

Database OneTable(Table table) {
    Database database;
    database.tables.push_back(std::move(table));
    return database;
}

Table AllTypes() {
    Table table{"AllTypes", kEveryType, {}, {}, false};
    // The first and third rows hold limits: 922337203685477.5807 is the largest 64-bit integer
    // divided by 10,000, the top of Currency, and 99999999999999.9999 uses all 18 digits of the
    // Decimal column. 1899-12-30 is day zero of Access dates, so 1850-06-15 is stored as a
    // negative number.
    table.rows = {
        {"1", "255", "-32768", "2147483647", "922337203685477.5807", "3.5", "3.141592653589793",
         "2024-02-29 13:45:30", "hello", "memo text", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}",
         "-12345678901234.5678"},
        {"0", "0", "0", "0", "0", "0", "0", "1899-12-30", "", "", "{00000000-0000-0000-0000-000000000000}", "0"},
        {"1", "1", "32767", "-2147483648", "-922337203685477.5808", "-0.25", "-1e+300", "9999-12-31 23:59:59",
         std::string(255, 'x'), "m", "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}", "99999999999999.9999"},
        {"0", "7", "-1", "-1", "12.5", "1e+20", "2.5e-300", "1900-01-01 00:00:01", "x", "y",
         "{01234567-89AB-CDEF-0123-456789ABCDEF}", "0.0001"},
        {"1", "128", "1000", "100000", "-0.0001", "1.17549435e-38", "123456.789", "1850-06-15", "tab\tnot escaped",
         "z", "{A0B1C2D3-E4F5-A6B7-C8D9-EAFB0C1D2E3F}", "-0.5"},
    };
    return table;
}

Table Nulls() {
    Table table{"Nulls", kEveryType, {}, {}, false};
    // A row built from a size alone has only NULL cells.
    table.rows.push_back(Row(kEveryType.size()));
    // NULL and non-NULL interleaved, so a reader's null mask bit order shows.
    Row alternate(kEveryType.size());
    // A copy, since the table it comes from is gone after this statement.
    const Row full = AllTypes().rows[0];
    // Fills cells 0, 2, 4 and so on; the next row fills the odd ones. Between them each column
    // appears once with a value and once as NULL.
    for (std::size_t i = 0; i < alternate.size(); i += 2) alternate[i] = full[i];
    table.rows.push_back(alternate);
    Row other(kEveryType.size());
    for (std::size_t i = 1; i < other.size(); i += 2) other[i] = full[i];
    table.rows.push_back(other);
    return table;
}

Table UnicodeText() {
    // The names themselves carry brackets, both kinds of quotes, non-Latin letters and an emoji,
    // so code that quotes or converts names is exercised as well as code that reads cells.
    Table table{"统计 [表] 'Ünïcode' \"q\"",
                {{"编号", T::LongInteger}, {"名称 [含] 'Quote' \"双\"", T::Text, 100}, {"备注 😀", T::Memo}},
                {},
                {},
                false};
    // The emoji lie outside the 16-bit range and take two UTF-16 units each. Row 7 starts with the
    // three UTF-8 bytes of a byte order mark, which must survive as text. Its literal is split
    // because the B of "BOM" is a hex digit and would be read as part of the \xBF escape.
    table.rows = {
        {"1", "中文名称", "简体中文备注"},
        {"2", "<b>粗体</b> & \"引号\" 'single'", "a < b && c > d"},
        {"3", "第一行\r\n第二行\n第三行", "line1\r\nline2"},
        {"4", "emoji 😀🎉 surrogate", "🚀 rocket"},
        {"5", "Ünïcödé ñ ß € ¥", "tab\there"},
        {"6", "   leading and trailing spaces   ", " "},
        {"7", "\xEF\xBB\xBF" "BOM first", "\xEF\xBB\xBF"},
    };
    return table;
}

// The count is in units, not characters: a 2-character unit repeated 2,000 times gives 4,000
// characters.
std::string Repeat(const std::string& unit, std::size_t count) {
    std::string text;
    text.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i) text += unit;
    return text;
}

Table MemoSizes() {
    Table table{"Memos", {{"Id", T::LongInteger}, {"Body", T::Memo}}, {}, {}, false};
    std::string numbered;  // 70,000 characters whose every position is recognisable
    // Builds "<0><1><2>" and so on, so a page lost or swapped in the chain shows up as a break in
    // the numbering.
    for (int i = 0; numbered.size() < 70000; ++i) numbered += "<" + std::to_string(i) + ">";
    // The loop stops after the marker that reaches 70,000, which may overshoot; this cuts the text
    // to the exact length, possibly inside the last marker.
    numbered.resize(70000);
    // Rows 5 and 6 keep NULL and empty text apart.
    table.rows = {
        {"1", "short memo"},
        {"2", Repeat("0123456789", 512)},          // 5 KB: a long value page of its own
        {"3", numbered},                           // 70 KB: a chain of pages
        {"4", Repeat("汉字", 2000)},               // 4,000 characters, 8 KB of UCS-2
        {"5", std::nullopt},
        {"6", ""},
    };
    return table;
}

Table ManyRows() {
    Table table{"ManyRows", {{"Id", T::LongInteger}, {"Label", T::Text, 120}}, {}, {}, false};
    // Rows are made on demand from their index, and false at index 20,000 ends the table. Ids
    // start at 1, so the last is 20000.
    table.generate = [](std::uint64_t index, Row& row) {
        if (index >= 20000) return false;
        row[0] = std::to_string(index + 1);
        // The filler letter changes with each row and repeats after 26, so index 0 and index 26
        // both use 'a'. The longest label, "row 20000 " plus 100 letters, is 110 characters and
        // fits the column's 120.
        row[1] = "row " + std::to_string(index + 1) + " " + std::string(100, static_cast<char>('a' + index % 26));
        return true;
    };
    return table;
}

// Enough columns with long names that the table definition runs over several pages.
Table WideDefinition() {
    // Both rows exist before the columns do; the loop then adds one cell to each for every column,
    // which keeps rows and columns the same width.
    Table table{"WideDefinition", {}, {Row(), Row()}, {}, false};
    for (int i = 0; i < 200; ++i) {
        table.columns.push_back(Column{"Column number " + std::to_string(i) + " with a long name", T::LongInteger});
        table.rows[0].push_back(std::to_string(i));
        // Columns 0, 3, 6 and so on are NULL in the second row, and the others hold negatives:
        // column 4 gives -4.
        table.rows[1].push_back(i % 3 == 0 ? Cell() : Cell(std::to_string(-i)));
    }
    return table;
}

// One calculated column of each result type, most over a column type of their own as Access
// writes them, with the results Access would have stored; one row of NULL results, one of
// empty text, and Memo results in the row, on a page of their own and over a page chain.
Database Calculated() {
    using C = Calculation;
    // The initialisers are positional: name, type, text length, precision, scale, calculation. The
    // 255, 18 and 0 are there mostly to reach the calculation. Weekly alone has a scale that
    // matters, 10, because its result is a Decimal.
    Table table{"Calculated",
                {{"Id", T::LongInteger},
                 {"First", T::Text, 50},
                 {"Last", T::Text, 50},
                 {"Salary", T::Currency},
                 {"Hired", T::DateTime},
                 {"LastFirst", T::Text, 120, 18, 0, C{"[Last] & \", \" & [First]", T::Text}},
                 {"AllNames", T::Text, 255, 18, 0, C{"[Last] & \", \" & [First] & \"=\" & [LastFirst]", T::Memo}},
                 {"IsRich", T::Integer, 255, 18, 0, C{"[Salary]>100000", T::YesNo}},
                 {"FirstDay", T::DateTime, 255, 18, 0, C{"[Hired]+1", T::DateTime}},
                 {"NameLength", T::LongInteger, 255, 18, 0, C{"Len([LastFirst])", T::LongInteger}},
                 {"Ratio", T::Double, 255, 18, 0, C{"[Salary]/7", T::Double}},
                 {"Share", T::Decimal, 255, 18, 0, C{"[Salary]/1000", T::Single}},
                 {"Monthly", T::Double, 255, 18, 0, C{"[Salary]/12", T::Currency}},
                 {"Weekly", T::Double, 255, 18, 10, C{"[Salary]/52", T::Decimal}}},
                {},
                {},
                false};
    // The results are written out by hand, nothing evaluates the expressions, so a changed input
    // needs its results changed too. In row 1 a salary of 1,000,000 gives 1000000/12 = 83333.3333
    // with Currency's four decimals and 1000000/52 = 19230.7692307692 with the ten of Weekly. The
    // long memo of row 6 has 7,000 repeated characters after its prefix.
    table.rows = {
        {"1", "Bruce", "Wayne", "1000000", "2001-05-04", "Wayne, Bruce", "Wayne, Bruce=Wayne, Bruce", "1",
         "2001-05-05", "12", "142857.14285714287", "1000", "83333.3333", "19230.7692307692"},
        {"2", "Bart", "Simpson", "-1", "1989-12-17 08:30:00", "Simpson, Bart", "Simpson, Bart=Simpson, Bart", "0",
         "1989-12-18 08:30:00", "13", "-0.14285714285714285", "-0.001", "-0.0833", "-0.0192307692"},
        {"3", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"4", "", "", "0", "1899-12-30", "", "", "0", "1899-12-31", "0", "0", "0", "0", "0"},
        {"5", "名", "长", "100", "2024-02-29", "长, 名", "长, 名=" + Repeat("长, 名", 200), "0", "2024-03-01", "4",
         "14.285714285714286", "0.1", "8.3333", "1.9230769231"},
        {"6", "Très", "Long", "7", "2020-01-01", "Long, Très", "Long, Très=" + Repeat("0123456789", 700), "0",
         "2020-01-02", "10", "1", "0.007", "0.5833", "0.1346153846"},
    };
    Database database = OneTable(std::move(table));
    // Calculated columns belong to the Ace format.
    database.format = FileFormat::Ace;
    return database;
}

// Gives the catalog one entry of each kind: ordinary tables, a system table, a saved query and a
// linked table.
Database Catalog() {
    Database database;
    database.tables.push_back(Table{"Customers", {{"Id", T::LongInteger}, {"Name", T::Text, 50}}, {{"1", "Ada"}, {"2", "Lin"}}, {}, false});
    database.tables.push_back(Table{"Orders", {{"Id", T::LongInteger}, {"CustomerId", T::LongInteger}}, {{"10", "1"}}, {}, false});
    // The last argument marks this as a system table, and BuildCatalog sets the system flag from
    // it, not from the name.
    database.tables.push_back(Table{"MSysVelmoraSettings", {{"Key", T::Text, 50}}, {{"hidden"}}, {}, true});
    database.queries.push_back(SavedQuery{"CustomerOrders"});
    // Name in this database, then the file it lives in, then its name there.
    database.linkedTables.push_back(LinkedTable{"RemotePrices", "C:\\Data\\prices.mdb", "Prices"});
    return database;
}

// EncryptedFixtureSet leaves this password in place, since it only fills in empty ones.
Database Password() {
    Database database = OneTable(Table{"Guarded", {{"Id", T::LongInteger}}, {{"1"}}, {}, false});
    database.password = "secret";
    return database;
}

Database Jet3Chinese() {
    // Rows past 256 bytes (long GBK addresses) need the Jet 3 jump table: row 2 crosses one
    // boundary inside a value, row 4 two; row 5 ends its data just short of 256 bytes, so its
    // table holds only the unused entry.
    const std::string address = Repeat("北京市朝阳区建国路", 13);  // 234 GBK bytes
    // Chinese characters take two bytes each in GBK. The two addresses of row 4 are 234 and 238
    // bytes, 472 together, and the memo of row 2 is 3,600 characters or 7,200 bytes. Changing any
    // text here moves the 256-byte crossings described above.
    Database database = OneTable(Table{"员工",
                                       {{"编号", T::LongInteger},
                                        {"姓名", T::Text, 20},
                                        {"部门", T::Text, 30},
                                        {"入职日期", T::DateTime},
                                        {"在职", T::YesNo},
                                        {"备注", T::Memo},
                                        {"地址", T::Text, 255},
                                        {"邮寄地址", T::Text, 255}},
                                       {{"1", "张伟", "销售部", "2019-03-01", "1", "短备注", "上海", std::nullopt},
                                        {"2", "王芳", "研发部·测试组", "2020-07-15", "1", Repeat("长备注内容，", 600), address, "深圳"},
                                        {"3", "李娜", std::nullopt, "2018-11-30", "0", std::nullopt, std::nullopt, std::nullopt},
                                        {"4", "Smith", "Sales (海外)", "2021-01-04", "1", "English note", address, address + "一号"},
                                        {"5", "周", std::nullopt, "2022-05-05", "1", std::nullopt, address + "A", std::nullopt}},
                                       {},
                                       false});
    database.format = FileFormat::Jet3;
    // Jet 3 stores text in the database's code page; 936 is GBK, without which these names and
    // cells could not be written.
    database.codePage = 936;
    return database;
}

}  // namespace

// EncryptedFixtureSet cuts each name at its first dot and adds the same ending to all, so the part
// before the dot must differ between fixtures.
std::vector<Fixture> FixtureSet() {
    std::vector<Fixture> set;
    set.push_back({"all_types.mdb", OneTable(AllTypes())});
    set.push_back({"nulls.mdb", OneTable(Nulls())});
    set.push_back({"unicode_text.mdb", OneTable(UnicodeText())});
    set.push_back({"memo_sizes.mdb", OneTable(MemoSizes())});
    // A table with columns but no rows, next to the one-row case below, covers the smallest
    // tables.
    set.push_back({"empty_table.mdb", OneTable(Table{"Empty", {{"Id", T::LongInteger}, {"Name", T::Text, 50}}, {}, {}, false})});
    set.push_back({"one_row.mdb", OneTable(Table{"OneRow", {{"Id", T::LongInteger}, {"Name", T::Text, 50}}, {{"1", "only"}}, {}, false})});
    set.push_back({"many_rows.mdb", OneTable(ManyRows())});
    set.push_back({"wide_definition.mdb", OneTable(WideDefinition())});
    set.push_back({"catalog.mdb", Catalog()});
    set.push_back({"password.mdb", Password()});
    set.push_back({"jet3_gbk.mdb", Jet3Chinese()});
    set.push_back({"calculated.accdb", Calculated()});
    return set;
}

}  // namespace accesswriter
