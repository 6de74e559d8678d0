// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_text.h"
#include "session/data_set.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "core/out_of_memory.h"
#include "core/snapshot_builder.h"
#include "display/snapshot.h"
#include "session/connection.h"

namespace velmora {
namespace {

Value TextValue(std::string_view text) {
  Value v;
  v.kind = ValueKind::Text;
  v.bytes = text;
  return v;
}

Value IntegerValue(std::int64_t n) {
  Value v;
  v.kind = ValueKind::Integer;
  v.integer = n;
  return v;
}

struct MemoryTable {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;  // "\x01" marks a null cell
};

// Hands tables over the way a real provider does: text views into one scratch buffer that
// is overwritten for the next value, so a snapshot that kept the views would show garbage.
class MemoryProvider : public Provider {
public:
  std::map<std::string, MemoryTable> tables;
  int reads = 0;

  std::vector<TableListEntry> Tables() override {
    std::vector<TableListEntry> list;
    for (const auto& [name, table] : tables) list.push_back({name, "TABLE"});
    return list;
  }
  void ReadTable(const std::string& tableName, SnapshotBuilder& out) override {
    ++reads;
    const auto found = tables.find(tableName);
    if (found == tables.end()) throw std::runtime_error("找不到输入表或查询 '" + tableName + "'");
    for (const std::string& column : found->second.columns) out.AddColumn(column);
    std::string scratch;
    for (const auto& row : found->second.rows) {
      for (const std::string& cell : row) {
        if (cell == "\x01") {
          out.AppendValue(Value{});
          continue;
        }
        scratch.assign(cell);
        out.AppendValue(TextValue(scratch));
        scratch.assign(scratch.size(), '#');
      }
      out.EndRow();
    }
  }
};

class DataSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto provider = std::make_unique<MemoryProvider>();
    provider->tables["客户"] = {{"ID", "Name", "Note"},
                                {{"1", "李雷", "a<b&c"}, {"2", "\x01", "line1\r\nline2"}, {"3", "", "x"}}};
    provider->tables["Empty"] = {{"A", "B"}, {}};
    provider_ = provider.get();
    cn.OpenWith(std::move(provider));
    ds.Connection = &cn;
  }

  void OpenTable(const std::string& name) {
    ds.Close();
    ds.CommandText = name;
    ds.Open();
  }

  Connection cn;
  DataSet ds;
  MemoryProvider* provider_ = nullptr;
};

TEST_F(DataSetTest, ClosedDataSetRefusesEveryRead) {
  const std::string closed = "ds: Cannot perform this operation on a closed dataset";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "never opened" : "closed after use");
    EXPECT_FALSE(ds.Active());
    EXPECT_TRUE(ds.Fields().empty());
    EXPECT_EQ(ErrorOf([&] { ds.RecordCount(); }), closed);
    EXPECT_EQ(ErrorOf([&] { ds.First(); }), closed);
    EXPECT_EQ(ErrorOf([&] { ds.Next(); }), closed);
    EXPECT_EQ(ErrorOf([&] { ds.FieldText("ID"); }), closed);
    OpenTable("客户");
    ds.Close();
  }
  DataSet named("tbl");
  EXPECT_EQ(ErrorOf([&] { named.RecordCount(); }),
            "tbl: Cannot perform this operation on a closed dataset");
}

TEST_F(DataSetTest, OpeningFailuresLeaveItClosed) {
  DataSet unconnected;
  unconnected.CommandText = "客户";
  EXPECT_EQ(ErrorOf([&] { unconnected.Open(); }), "ds: Missing Connection or ConnectionString");

  ds.CommandText = "";
  EXPECT_EQ(ErrorOf([&] { ds.Open(); }), "ds: Command text was not set for the command object.");
  ds.CommandText = "Missing";
  EXPECT_EQ(ErrorOf([&] { ds.Open(); }), "找不到输入表或查询 'Missing'");
  EXPECT_FALSE(ds.Active());

  // A closed connection is opened first, and its failure is the data set's.
  Connection closed;
  closed.ConnectionString = "Provider=Nothing";
  ds.Connection = &closed;
  ds.CommandText = "客户";
  EXPECT_EQ(ErrorOf([&] { ds.Open(); }), "Provider cannot be found. It may not be properly installed.");
  EXPECT_FALSE(ds.Active());
}

TEST_F(DataSetTest, WalksTheSnapshotAndGivesTheSameTextEachPass) {
  OpenTable("客户");
  ASSERT_EQ(ds.Fields().size(), 3u);
  EXPECT_EQ(ds.Fields()[0].FieldName, "ID");
  EXPECT_EQ(ds.Fields()[1].FieldName, "Name");
  EXPECT_EQ(ds.Fields()[2].FieldName, "Note");
  EXPECT_EQ(ds.RecordCount(), 3);

  const std::vector<std::vector<std::string>> expected = {
      {"1", "李雷", "a<b&c"}, {"2", "", "line1\r\nline2"}, {"3", "", "x"}};
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ds.First();
    for (const auto& row : expected) {
      EXPECT_FALSE(ds.Eof());
      EXPECT_EQ(ds.FieldText("Note"), row[2]);
      EXPECT_EQ(ds.FieldText("ID"), row[0]);
      EXPECT_EQ(ds.FieldText("Name"), row[1]);
      ds.Next();
    }
    EXPECT_TRUE(ds.Eof());
    // Past the end the last record stays current.
    ds.Next();
    EXPECT_EQ(ds.FieldText("ID"), "3");
  }
  EXPECT_EQ(provider_->reads, 1);  // walking never goes back to the provider
}

TEST_F(DataSetTest, FieldLookupIgnoresCaseInAnyOrderAndNamesMissingFields) {
  OpenTable("客户");
  ds.Next();
  // Orders that defeat a remembered position: repeats, reverse, skips.
  const std::vector<std::pair<std::string, std::string>> lookups = {
      {"id", "2"},    {"ID", "2"},   {"NOTE", "line1\r\nline2"}, {"name", ""},
      {"Note", "line1\r\nline2"}, {"Id", "2"}, {"Note", "line1\r\nline2"}, {"nAmE", ""},
  };
  for (const auto& [name, text] : lookups) EXPECT_EQ(ds.FieldText(name), text) << name;
  EXPECT_EQ(ErrorOf([&] { ds.FieldText("Phone"); }), "ds: Field 'Phone' not found");
  EXPECT_EQ(ErrorOf([&] { ds.FieldText("客户"); }), "ds: Field '客户' not found");
  EXPECT_EQ(ErrorOf([&] { ds.FieldText(""); }), "ds: Field '' not found");
}

// Names of every length up to past 16 bytes, found whatever their letter case, and never
// mistaken for a name of the same length that differs in one byte, first, inside or last.
TEST_F(DataSetTest, FieldLookupByNamesOfEveryLength) {
  const std::string letters = "AbcDefGhiJklMnoPqrStu";
  MemoryTable& table = provider_->tables["Wide"];
  for (std::size_t length = 1; length <= letters.size(); ++length) {
    table.columns.push_back(letters.substr(0, length));
  }
  table.rows.emplace_back();
  for (std::size_t length = 1; length <= letters.size(); ++length) table.rows[0].push_back(std::to_string(length));
  OpenTable("Wide");
  for (std::size_t length = 1; length <= letters.size(); ++length) {
    const std::string name = letters.substr(0, length);
    std::string upper = name, lower = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& spelling : {name, upper, lower}) {
      EXPECT_EQ(ds.FieldText(spelling), std::to_string(length)) << spelling;
    }
    for (std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
      std::string other = name;
      other[at] = '#';
      EXPECT_EQ(ErrorOf([&] { ds.FieldText(other); }), "ds: Field '" + other + "' not found") << other;
    }
  }
}

TEST_F(DataSetTest, EmptyTableHasFieldsButNoRecords) {
  OpenTable("Empty");
  EXPECT_EQ(ds.RecordCount(), 0);
  EXPECT_EQ(ds.Fields().size(), 2u);
  ds.First();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.FieldText("A"), "");
  EXPECT_EQ(ErrorOf([&] { ds.FieldText("C"); }), "ds: Field 'C' not found");
}

TEST_F(DataSetTest, ReopeningReadsAgainAndOpenWhileOpenKeepsTheTable) {
  OpenTable("客户");
  ds.Next();
  ds.CommandText = "Empty";
  ds.Open();  // already open: nothing changes
  EXPECT_EQ(ds.RecordCount(), 3);
  EXPECT_EQ(ds.FieldText("ID"), "2");

  provider_->tables["客户"].rows.push_back({"4", "韩梅梅", ""});
  OpenTable("客户");
  EXPECT_EQ(ds.RecordCount(), 4);  // rows actually read
  EXPECT_EQ(ds.FieldText("ID"), "1");
  EXPECT_EQ(provider_->reads, 2);
}

// Hands over `rows` rows of a megabyte of text each and then runs out of memory as `runOut`
// does; with `inPlace`, runs out already when asked to open the table in place.
class RunningOutProvider : public Provider {
public:
  RunningOutProvider(int rows, std::function<void()> runOut, bool inPlace)
      : rows_(rows), runOut_(std::move(runOut)), inPlace_(inPlace) {}

  std::vector<TableListEntry> Tables() override { return {{"客户", "TABLE"}}; }
  void ReadTable(const std::string& /*tableName*/, SnapshotBuilder& out) override {
    out.AddColumn("Note");
    const std::string megabyte(std::size_t{1} << 20, 'x');
    for (int row = 0; row < rows_; ++row) {
      out.AppendValue(TextValue(megabyte));
      out.EndRow();
    }
    runOut_();
  }
  std::unique_ptr<OpenedTable> OpenTableInPlace(const std::string& /*tableName*/,
                                                const DateTimePatterns& /*patterns*/) override {
    if (inPlace_) runOut_();
    return nullptr;
  }

private:
  int rows_;
  std::function<void()> runOut_;
  bool inPlace_;
};

TEST(DataSetMemoryTest, RunningOutIsToldNamingTheDataSourceTheTableAndWhatItNeeded) {
  const std::function<void()> badAlloc = [] { throw std::bad_alloc(); };
  const std::function<void()> refusedGigabyte = [] { throw AllocationRefused(std::size_t{1} << 30); };
  struct Case {
    const char* what;
    int rows;
    std::function<void()> runOut;
    bool inPlace;
    std::string dataSource;
    std::string message;
  };
  const Case cases[] = {
      {"the rows read by then", 3, badAlloc, false, "/数据/客户.mdb",
       "内存不足，无法读取 '/数据/客户.mdb' 的表 '客户'：至少需要 3 MB"},
      {"an allocation asking more than the rows held", 3, refusedGigabyte, false, "/数据/客户.mdb",
       "内存不足，无法读取 '/数据/客户.mdb' 的表 '客户'：至少需要 1024 MB"},
      {"opened in place, nothing held", 0, badAlloc, true, "/数据/客户.mdb",
       "内存不足，无法读取 '/数据/客户.mdb' 的表 '客户'"},
      {"no data source", 3, badAlloc, false, "", "内存不足，无法读取表 '客户'：至少需要 3 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Connection cn;
    cn.OpenWith(std::make_unique<RunningOutProvider>(c.rows, c.runOut, c.inPlace), c.dataSource);
    DataSet ds;
    ds.Connection = &cn;
    ds.CommandText = "客户";
    EXPECT_EQ(ErrorOf([&] { ds.Open(); }), c.message);
    EXPECT_FALSE(ds.Active());
  }
}

TEST(SnapshotTest, StoresEveryKindAsItsDisplayText) {
  DateTimePatterns patterns;
  patterns.shortDate = "yyyy-MM-dd";
  Snapshot snapshot(patterns);
  snapshot.AddColumn("v");
  Value date;
  date.kind = ValueKind::DateTime;
  date.dateTime = {2024, 3, 5, 0, 0, 0, 0};
  Value binary;
  binary.kind = ValueKind::Binary;
  binary.bytes = std::string_view("\x00\xFF<", 3);
  for (const Value& v : {IntegerValue(-7), date, binary, Value{}, TextValue("末")}) {
    snapshot.AppendValue(v);
    snapshot.EndRow();
  }
  snapshot.Finish();
  const std::vector<std::string> expected = {"-7", "2024-03-05", "", "", "末"};
  ASSERT_EQ(snapshot.RowCount(), 5);
  for (std::size_t row = 0; row < expected.size(); ++row) {
    EXPECT_EQ(snapshot.Cell(static_cast<std::int64_t>(row), 0), expected[row]);
  }
}

// Large enough that text and offsets move from the heap into growing mappings.
TEST(SnapshotTest, KeepsEveryCellOfALargeTable) {
  Snapshot snapshot{DateTimePatterns{}};
  snapshot.AddColumn("Id");
  snapshot.AddColumn("Label");
  constexpr int kRows = 300'000;
  std::string label;
  for (int row = 0; row < kRows; ++row) {
    snapshot.AppendValue(IntegerValue(row));
    label = "row " + std::to_string(row) + std::string(static_cast<std::size_t>(row % 7), '*');
    snapshot.AppendValue(TextValue(label));
    snapshot.EndRow();
  }
  snapshot.Finish();
  ASSERT_EQ(snapshot.RowCount(), kRows);
  for (int row = 0; row < kRows; ++row) {
    ASSERT_EQ(snapshot.Cell(row, 0), std::to_string(row));
    ASSERT_EQ(snapshot.Cell(row, 1),
              "row " + std::to_string(row) + std::string(static_cast<std::size_t>(row % 7), '*'));
  }
}

// A long text the reader says repeats is kept once, its later cells referring to it; they
// lie beside empty cells, which also take no text, and beside cells of their own text.
TEST(SnapshotTest, RepeatedTextsKeptOnce) {
  const std::string first(100, 'a'), second = std::string(70, 'b') + "末";
  Snapshot snapshot{DateTimePatterns{}};
  for (const char* name : {"a", "b", "c"}) snapshot.AddColumn(name);
  constexpr int kRows = 1000;
  for (int row = 0; row < kRows; ++row) {
    snapshot.AppendRepeatedText(first, 1);
    snapshot.AppendValue(row % 2 == 0 ? Value{} : IntegerValue(row));
    if (row % 3 == 0) {
      snapshot.AppendRepeatedText(second, 2);
    } else {
      snapshot.AppendValue(TextValue("x" + std::to_string(row)));
    }
    snapshot.EndRow();
  }
  snapshot.Finish();
  ASSERT_EQ(snapshot.RowCount(), kRows);
  std::size_t ownBytes = 0;
  for (int row = 0; row < kRows; ++row) {
    ASSERT_EQ(snapshot.Cell(row, 0), first) << row;
    ASSERT_EQ(snapshot.Cell(row, 1), row % 2 == 0 ? "" : std::to_string(row)) << row;
    ASSERT_EQ(snapshot.Cell(row, 2), row % 3 == 0 ? second : "x" + std::to_string(row)) << row;
    ownBytes += (row % 2 == 0 ? 0 : std::to_string(row).size()) + (row % 3 == 0 ? 0 : snapshot.Cell(row, 2).size());
  }
  EXPECT_EQ(snapshot.TextBytes(), first.size() + second.size() + ownBytes);
}

// What a repeat refers to is the text kept in this reading, of that id and length.
TEST(SnapshotTest, RepeatsReferOnlyToTheirOwnText) {
  const std::string before(80, 'o'), after(80, 'n'), longer(90, 'l');
  Snapshot snapshot{DateTimePatterns{}};
  snapshot.AddColumn("a");
  snapshot.AppendRepeatedText(before, 5);
  snapshot.EndRow();
  snapshot.Restart();  // read again: the text of id 5 before is gone
  snapshot.AddColumn("a");
  for (const std::string* text : {&after, &after, &longer, &longer}) {
    snapshot.AppendRepeatedText(*text, 5);  // a reader giving one id two texts
    snapshot.EndRow();
  }
  snapshot.Finish();
  ASSERT_EQ(snapshot.RowCount(), 4);
  EXPECT_EQ(snapshot.Cell(0, 0), after);
  EXPECT_EQ(snapshot.Cell(1, 0), after);
  EXPECT_EQ(snapshot.Cell(2, 0), longer);
  EXPECT_EQ(snapshot.Cell(3, 0), longer);
}

// Rows handed over a block at a time, from any row of the block on and between rows added
// cell by cell, are the table the same cells added one by one make: a cell of 300 bytes
// widens the cell ends, enough rows move text and offsets into growing mappings.
TEST(SnapshotTest, RowBlocksTakenWholeAreTheRowsAddedCellByCell) {
  constexpr int kColumns = 3;
  const auto cellText = [](int row, int column) {
    if (row % 997 == 5 && column == 1) return std::string(300, 'w');
    return row % 5 == column ? std::string() : std::to_string(row) + "末" + std::string(static_cast<std::size_t>(column), '*');
  };
  Snapshot byCells{DateTimePatterns{}}, byBlocks{DateTimePatterns{}};
  for (Snapshot* s : {&byCells, &byBlocks}) {
    for (int c = 0; c < kColumns; ++c) s->AddColumn("c" + std::to_string(c));
  }
  RowBlock block;
  int row = 0;
  for (int round = 0; row < 200'000; ++round) {
    // A block whose first rows were handed over another way, then rows cell by cell.
    const int skipped = round % 4, blockRows = 1 + round % 300, single = round % 3;
    block.Clear();
    for (int r = 0; r < skipped + blockRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        block.AddCell(cellText(r < skipped ? -1 : row + r - skipped, c));
      }
      block.EndRow();
    }
    byBlocks.AppendRows(block, static_cast<std::size_t>(skipped));
    for (int r = 0; r < blockRows + single; ++r, ++row) {
      for (int c = 0; c < kColumns; ++c) byCells.AppendValue(TextValue(cellText(row, c)));
      byCells.EndRow();
      if (r < blockRows) continue;
      for (int c = 0; c < kColumns; ++c) byBlocks.AppendValue(TextValue(cellText(row, c)));
      byBlocks.EndRow();
    }
  }
  byCells.Finish();
  byBlocks.Finish();
  ASSERT_EQ(byBlocks.RowCount(), byCells.RowCount());
  for (std::int64_t r = 0; r < byCells.RowCount(); ++r) {
    for (std::size_t c = 0; c < kColumns; ++c) ASSERT_EQ(byBlocks.Cell(r, c), byCells.Cell(r, c)) << r << "," << c;
  }
  EXPECT_EQ(byBlocks.TextBytes(), byCells.TextBytes());

  // A builder that takes cells one by one gets the block's cells as texts, row by row.
  struct CellsTaken : SnapshotBuilder {
    void AddColumn(std::string) override {}
    void AppendValue(const Value& value) override { row.emplace_back(value.bytes); }
    void EndRow() override { rows.push_back(std::exchange(row, {})); }
    std::vector<std::string> row;
    std::vector<std::vector<std::string>> rows;
  } taken;
  RowBlock small;
  for (const std::vector<std::string>& cells : std::vector<std::vector<std::string>>{{"a", ""}, {"", "末b"}, {"cc", "d"}}) {
    for (const std::string& cell : cells) small.AddCell(cell);
    small.EndRow();
  }
  taken.AppendRows(small, 1);
  EXPECT_EQ(taken.rows, (std::vector<std::vector<std::string>>{{"", "末b"}, {"cc", "d"}}));
  Snapshot narrower{DateTimePatterns{}};
  narrower.AddColumn("only");
  EXPECT_THROW(narrower.AppendRows(block, 0), std::logic_error);
}

TEST(SnapshotTest, RefusesRowsThatDoNotMatchTheColumns) {
  Snapshot snapshot{DateTimePatterns{}};
  snapshot.AddColumn("a");
  snapshot.AddColumn("b");
  snapshot.AppendValue(IntegerValue(1));
  EXPECT_THROW(snapshot.EndRow(), std::logic_error);
  snapshot.AppendValue(IntegerValue(2));
  EXPECT_THROW(snapshot.AppendValue(IntegerValue(3)), std::logic_error);
  snapshot.EndRow();
  EXPECT_THROW(snapshot.AddColumn("c"), std::logic_error);
  EXPECT_EQ(snapshot.Cell(0, 1), "2");
}

}  // namespace
}  // namespace velmora
