// SPDX-License-Identifier: GPL-3.0-or-later
// A text split in pieces on worker threads gives the records one stream gives, at every piece
// size: quoted line breaks across the cuts, line ends of every kind, empty lines, a quote left
// open; where the bytes stop being UTF-8 it hands over exactly the records before them, and a
// large file read through the table reader decides GBK or UTF-8 as one stream does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/snapshot_builder.h"
#include "readers/text/character_set.h"
#include "readers/text/record_splitter.h"
#include "readers/text/text_bytes.h"
#include "readers/text/text_format.h"
#include "readers/text/text_pieces.h"
#include "readers/text/text_table.h"
#include "text_fixture.h"

namespace velmora::text {
namespace {

using Records = std::vector<std::vector<std::string>>;

constexpr std::size_t kColumns = 4;

class CollectedRecords : public RecordTaker {
public:
  void TakeRecord(std::string_view text, std::span<const FieldSpan> fields) override {
    auto& record = records.emplace_back();
    for (const FieldSpan& field : fields) record.emplace_back(FieldText(text, field, scratch_));
  }
  Records records;

private:
  std::string scratch_;
};

// One stream: the records of `text` up to its end, or of its first `length` bytes followed by
// more (what a piece reading hands over before it stops).
Records OneStream(std::string_view text) {
  DelimitedSplitter splitter(',', kColumns);
  CollectedRecords out;
  std::size_t position = 0;
  while (splitter.Next(text, position, true) == Split::Record) out.TakeRecord(text, splitter.Fields());
  return out.records;
}

struct Reading {
  PiecesTaken taken;
  Records records;
};

Reading InPieces(std::string_view text, std::size_t headBytes, std::size_t pieceBytes) {
  const std::string_view head = text.substr(0, headBytes);
  const std::string_view rest = text.substr(head.size());
  TextBytes bytes = TextBytes::InMemory(rest, "t.csv");
  CollectedRecords out;
  const PiecesTaken taken = TakeRecordsInPieces({head, {}}, bytes, kUtf8, ',', kColumns, out, pieceBytes);
  return {taken, std::move(out.records)};
}

TEST(TextPiecesTest, EveryPieceSizeGivesTheRecordsOfOneStream) {
  const std::string texts[] = {
      // A quoted value holding line breaks of each kind, and doubled quotes, on many lines.
      "id,note\r\n1,\"two\r\nlines\"\r\n2,\"he said \"\"hi\"\"\nand left\"\r\n3,plain\r\n4,\"a\rb\",x\n",
      // Empty lines, lines ending in CR alone, text after a closing quote, a quote inside a value.
      "\n\na,b\r\r\n\n1,\"q\"tail,5 inch\",x\n\n2,,\n3\r\n",
      // Chinese text, a quoted line break in each record, the last line without its end.
      "编号,备注\n1,\"第一行\n第二行\"\n2,\"甲,乙\"\n3,\"丙\n\n丁\"\n4,末尾",
      // A quote left open runs to the end, line feeds and all.
      "a,b\n1,\"open\nstill open\n2,3\n",
      // A record wider than the columns kept, one narrower.
      "1,2,3,4,5,6\n7\n\"8\n\",9,10,11,12\n",
  };
  for (const std::string& text : texts) {
    const Records expected = OneStream(text);
    for (std::size_t piece = 1; piece <= text.size() + 1; ++piece) {
      for (const std::size_t head : {std::size_t{0}, std::size_t{3}}) {
        SCOPED_TRACE(text + " piece " + std::to_string(piece) + " head " + std::to_string(head));
        const Reading reading = InPieces(text, head, piece);
        EXPECT_TRUE(reading.taken.whole);
        EXPECT_EQ(reading.records, expected);
      }
    }
  }
}

// Bytes that are not UTF-8 stop the pieces at the first record they may belong to: the records
// before it are handed over, and `handed` is where that record begins, for one stream to read on.
TEST(TextPiecesTest, BytesThatAreNotUtf8StopAtTheRecordBeforeThem) {
  struct Case {
    std::string text;
    std::size_t badByte;  // the first byte that is not UTF-8
  };
  const std::string gbk = Encoded("中文", "GBK");
  const Case cases[] = {
      {"a,b\n1,2\n3," + gbk + "\n4,5\n", 10},
      {"a,b\n1,\"x\ny\"\n2,\"open\n" + gbk + "\"\n9,9\n", 20},
      {"1,2\n3,4\n5,\xE4\xB8", 10},  // the text ends inside a character
  };
  for (const Case& c : cases) {
    for (std::size_t piece = 1; piece <= c.text.size() + 1; ++piece) {
      SCOPED_TRACE(std::to_string(c.badByte) + " piece " + std::to_string(piece));
      const Reading reading = InPieces(c.text, 0, piece);
      ASSERT_FALSE(reading.taken.whole);
      ASSERT_LE(reading.taken.handed, c.badByte);
      // What was handed over, followed by one stream from there, is the one stream's reading.
      const std::string_view text = c.text;
      Records joined = reading.records;
      const Records rest = OneStream(text.substr(reading.taken.handed));
      joined.insert(joined.end(), rest.begin(), rest.end());
      EXPECT_EQ(joined, OneStream(c.text));
      // Nothing past the record the bad byte is in was handed over.
      EXPECT_EQ(reading.records, OneStream(text.substr(0, reading.taken.handed)));
    }
  }
}

class TableCells : public SnapshotBuilder {
public:
  void AddColumn(std::string) override {}
  void AppendValue(const Value& value) override {
    row_.push_back(value.kind == ValueKind::Null ? "<null>" : std::string(value.bytes));
  }
  void EndRow() override { rows.push_back(std::move(row_)); }
  Records rows;

private:
  std::vector<std::string> row_;
};

Records ReadTable(const std::string& bytes) {
  TextBytes text = TextBytes::InMemory(bytes, "big.csv");
  TextFormat format;
  format.layout = TextFormat::Layout::Delimited;
  format.delimiter = ',';
  format.header = true;
  TableCells cells;
  ReadTextTable(text, format, cells);
  return cells.rows;
}

// A file large enough to be read in pieces, its rows made by `row`, with `late` (bytes in some
// encoding) in the value of one row far past the first megabytes.
std::string LargeFile(const std::string& early, const std::string& late, std::size_t lateRow, std::size_t rows) {
  std::string text = "id,name,note\r\n";
  for (std::size_t r = 0; r < rows; ++r) {
    text += std::to_string(r) + "," + (r == 0 ? early : "name") + ",\"" + (r == lateRow ? late : "two\r\nlines") +
            "\"\r\n";
  }
  return text;
}

// Where a guessed UTF-8 file turns out not to be UTF-8, the decision is that of one stream:
// all before it ASCII, the file is GBK from there; a UTF-8 character before it, the bytes are
// each shown as U+FFFD. The same text in valid UTF-8 reads as it stands.
TEST(TextPiecesTest, ALargeFileDecidesItsEncodingAsOneStreamDoes) {
  const std::size_t rows = 400'000, lateRow = 300'000;
  ASSERT_GT(LargeFile("", "", lateRow, rows).size(), kTextPiecesFrom);
  struct Case {
    const char* what;
    std::string early;
    std::string late;
    std::string lateShown;
  };
  const Case cases[] = {
      {"ASCII before GBK", "name", Encoded("中文", "GBK"), "中文"},
      {"UTF-8 before GBK", "名字", Encoded("中文", "GBK"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"UTF-8 throughout", "名字", "中文", "中文"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Records table = ReadTable(LargeFile(c.early, c.late, lateRow, rows));
    ASSERT_EQ(table.size(), rows);
    EXPECT_EQ(table[0], (std::vector<std::string>{"0", c.early, "two\r\nlines"}));
    EXPECT_EQ(table[lateRow], (std::vector<std::string>{std::to_string(lateRow), "name", c.lateShown}));
    EXPECT_EQ(table[lateRow + 1], (std::vector<std::string>{std::to_string(lateRow + 1), "name", "two\r\nlines"}));
    EXPECT_EQ(table.back(), (std::vector<std::string>{std::to_string(rows - 1), "name", "two\r\nlines"}));
  }
}

}  // namespace
}  // namespace velmora::text
