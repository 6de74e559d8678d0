// SPDX-License-Identifier: GPL-3.0-or-later
// A text split in pieces on worker threads gives the records one stream gives, at every piece
// size: quoted line breaks across the cuts, line ends of every kind, empty lines, a quote left
// open; where the bytes stop being UTF-8 it hands over exactly the records before them, and a
// large file read through the table reader decides GBK or UTF-8 as one stream does. Pieces in
// an ANSI code page, each decoded alone, give the text and records one stream gives, damaged
// bytes and characters cut by the pieces' ends and all.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/snapshot_builder.h"
#include "display/snapshot.h"
#include "display/value_text.h"
#include "readers/text/character_set.h"
#include "readers/text/decoded_text.h"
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

Records ReadTable(const std::string& bytes, std::optional<std::uint32_t> declared = std::nullopt) {
  TextBytes text = TextBytes::InMemory(bytes, "big.csv");
  TextFormat format;
  format.layout = TextFormat::Layout::Delimited;
  format.delimiter = ',';
  format.header = true;
  format.codePage = declared;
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

// The text one stream reads from `bytes`, in blocks of about `block` bytes (small ones put its
// own cuts everywhere).
std::string StreamText(std::string_view bytes, TextEncoding encoding, std::size_t block = 7) {
  TextBytes file = TextBytes::InMemory(bytes, "t.csv");
  DecodedText text(file, encoding);
  std::string out;
  while (text.Append(out, block)) {
  }
  return out;
}

// In pieces from the start of `bytes`, or after their first line read already (decoded, as
// the table reader holds it) with `undecoded` bytes read past it.
Reading InAnsiPieces(std::string_view bytes, std::uint32_t codePage, bool firstLineHeld, std::size_t undecoded,
                     std::size_t pieceBytes) {
  const std::size_t lineEnd = firstLineHeld ? bytes.find('\n') + 1 : 0;
  const std::string held = StreamText(bytes.substr(0, lineEnd), {codePage, 0, false});
  const std::string_view read = bytes.substr(lineEnd, std::min(undecoded, bytes.size() - lineEnd));
  TextBytes rest = TextBytes::InMemory(bytes.substr(lineEnd + read.size()), "t.csv");
  CollectedRecords out;
  const PiecesTaken taken = TakeRecordsInPieces({held, read}, rest, codePage, ',', kColumns, out, pieceBytes);
  return {taken, std::move(out.records)};
}

TEST(TextPiecesTest, AnsiPiecesOfEverySizeGiveTheRecordsOfOneStream) {
  const std::string gb = "\x81\x30\x81\x30";  // U+0080, a GB18030 four-byte character
  const std::string emoji = Encoded("\xF0\x9F\x98\x80", "GB18030");
  struct Case {
    std::uint32_t codePage;
    std::string bytes;
  };
  const Case cases[] = {
      // Quoted line breaks, CR LF, four-byte characters, a lead byte before a line feed and
      // before a CR, four-byte forms cut by a line feed, bytes that start nothing, a lead byte
      // at the very end.
      {kChineseAnsi, Encoded("编号,备注\r\n1,\"第一行\r\n第二行\"\r\n2,\"甲,乙\"\n", "GB18030") + "3," + gb + emoji +
                         ",x\r\n4,\x81\n5,\x81\r\n6,\x81\x30\n7,\"\x81\x30\x81\n\x80\xFF\"\n8," + emoji + "\n9,\xD5"},
      // A record longer than many pieces: a quoted value of many lines.
      {kChineseAnsi, "a,b\n1,\"" + Encoded("长\n长\r\n长\n长\n长\n长\n长\n长\n长\n长\n长\n长", "GB18030") + "\"\n2,z\n"},
      // Big5, whose second bytes include '\' (許功蓋), and a lead byte before a line feed.
      {950, Encoded("編號,備註\n1,\"許功蓋\n第二\"\r\n2,香港\n", "CP950") + "3,\xA4\n4,\xF9\xFE\n"},
      // A single-byte page, one byte of it undefined.
      {1252, Encoded("name,note\r\n1,\"café\nnaïve\"\r\n", "CP1252") + "2,\x81\x80\n"},
  };
  for (const Case& c : cases) {
    const Records expected = OneStream(StreamText(c.bytes, {c.codePage, 0, false}));
    for (std::size_t piece = 1; piece <= c.bytes.size() + 1; ++piece) {
      for (const auto& [held, undecoded] : {std::pair{false, 0}, std::pair{true, 0}, std::pair{true, 3}}) {
        SCOPED_TRACE(std::to_string(c.codePage) + " piece " + std::to_string(piece) + " held " +
                     std::to_string(held) + "+" + std::to_string(undecoded));
        const Reading reading = InAnsiPieces(c.bytes, c.codePage, held, undecoded, piece);
        EXPECT_TRUE(reading.taken.whole);
        EXPECT_EQ(reading.records, expected);
      }
    }
  }
}

// The code pages read in pieces are those whose bytes may be decoded a piece at a time.
TEST(TextPiecesTest, PiecesAreDecodedInCodePagesWhereALineFeedIsALineFeed) {
  struct Case {
    std::uint32_t codePage;
    bool cuts;
  };
  const Case cases[] = {
      {kChineseAnsi, true}, {950, true},  {932, true},       {949, true},       {20932, true},     {1252, true},
      {866, true},          {kUtf16Le, false}, {kUtf16Be, false}, {kUtf32Le, false}, {kUtf8, false},
      {500, false},  // EBCDIC: its letters are not ASCII's bytes
  };
  for (const Case& c : cases) EXPECT_EQ(CutsAtLineFeeds(c.codePage), c.cuts) << c.codePage;
}

// A large file in an ANSI code page read through the table reader, in pieces, gives the table
// one stream of it gives. Where the encoding is guessed, the reading turns to GBK at the first
// byte that is not UTF-8 after all ASCII; records or lines too long for the pieces are read
// on as one stream from the right place.
TEST(TextPiecesTest, ALargeAnsiFileReadsAsOneStreamOfItDoes) {
  const std::size_t rows = 300'000, lateRow = 200'000;
  // Not UTF-8 from its first byte on (欧阳's first two bytes would be).
  const std::string gbkName = Encoded("张伟", "GB18030");
  const std::string gbkNote = "\"" + Encoded("两行\r\n备注,逗号", "GB18030") + "\"";
  const std::string longValue = [] {
    std::string text;
    while (text.size() < (17u << 20)) text += "\xD6\xD0\n";  // 中 and a line feed
    return text;
  }();
  struct Case {
    const char* what;
    std::optional<std::uint32_t> declared;
    std::string header;
    std::string early;  // a record's last two values before lateRow
    std::string late;   // after it
    std::string odd;    // the record at lateRow
  };
  const Case cases[] = {
      {"declared GBK", kChineseAnsi, Encoded("编号,姓名,备注", "GB18030"), gbkName + "," + gbkNote,
       gbkName + "," + gbkNote, "\x81,\"\x81\n\xFF\x80\x81\x30\""},
      {"guessed GBK from the header", std::nullopt, Encoded("编号,姓名,备注", "GB18030"), gbkName + "," + gbkNote,
       gbkName + ",\x81\x30\x81\x30", gbkName + ",\x81"},
      {"guessed, ASCII then GBK", std::nullopt, "id,name,note", "name,\"two\r\nlines\"", gbkName + "," + gbkNote,
       "x," + gbkNote},
      {"declared Big5", 950, Encoded("編號,姓名,備註", "CP950"), Encoded("許功蓋,\"兩行\n備註\"", "CP950"),
       Encoded("許功蓋,\"兩行\n備註\"", "CP950"), "\xA4,\xF9\xFE"},
      {"declared GBK, a record longer than 16 MiB", kChineseAnsi, "id,name,note", gbkName + "," + gbkNote,
       gbkName + "," + gbkNote, "x,\"" + longValue + "\""},
      {"declared GBK, a line longer than 16 MiB", kChineseAnsi, "id,name,note", gbkName + "," + gbkNote,
       gbkName + "," + gbkNote, "x," + std::string(17u << 20, 'y')},
      {"guessed, ASCII then GBK, then a record longer than 16 MiB", std::nullopt, "id,name,note", "name,x",
       gbkName + "," + gbkNote, gbkName + ",\"" + longValue + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = c.header + "\r\n";
    for (std::size_t r = 0; r < rows; ++r) {
      file += std::to_string(r) + "," + (r < lateRow ? c.early : r == lateRow ? c.odd : c.late) + "\r\n";
    }
    ASSERT_GT(file.size(), kTextPiecesFrom);
    Records expected = OneStream(StreamText(file, {c.declared.value_or(kUtf8), 0, !c.declared}, 1 << 16));
    expected.erase(expected.begin());
    for (auto& record : expected) record.resize(3, "<null>");
    const Records table = ReadTable(file, c.declared);
    EXPECT_EQ(table.size(), expected.size());
    for (std::size_t r = 0; r < std::min(table.size(), expected.size()); ++r) {
      if (table[r] != expected[r]) {
        ADD_FAILURE() << "row " << r << " differs: " << table[r][0] << " for " << expected[r][0];
        break;
      }
    }
  }
}

// A table that keeps values as their text has its rows written on the workers, a block a
// piece; a builder of values takes them a record at a time. Every cell's text is the same
// both ways: typed columns, short records, quoted line breaks across the cuts (a piece's first
// rows then come record by record, the rest as its block), a file in GBK.
TEST(TextPiecesTest, RowsWrittenOnTheWorkersHoldWhatTheRecordsHold) {
  class ValueTexts : public SnapshotBuilder {
  public:
    explicit ValueTexts(const DateTimePatterns& patterns) : dates_(patterns) {}
    void AddColumn(std::string) override {}
    void AppendValue(const Value& value) override { AppendValueText(row_.emplace_back(), value, dates_); }
    void EndRow() override { rows.push_back(std::exchange(row_, {})); }
    Records rows;

  private:
    DateTimeText dates_;
    std::vector<std::string> row_;
  };
  const std::string gbkNote = Encoded("两行\r\n备注", "GB18030");
  struct Case {
    const char* what;
    std::optional<std::uint32_t> declared;
    std::vector<ColumnSpec> columns;
    std::string note;
  };
  const std::vector<ColumnSpec> typed = {{"id", ColumnType::Long},
                                         {"when", ColumnType::DateTime},
                                         {"amount", ColumnType::Currency},
                                         {"note", ColumnType::Text}};
  const Case cases[] = {
      {"text columns", std::nullopt, {}, "two\r\nlines"},
      {"typed columns", std::nullopt, typed, "two\r\nlines"},
      {"GBK, typed columns", kChineseAnsi, typed, gbkNote},
  };
  DateTimePatterns patterns;
  patterns.shortDate = "yyyy-MM-dd";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = "id,when,amount,note\r\n";
    for (std::size_t r = 0; r < 200'000; ++r) {
      file += std::to_string(r);
      if (r % 1000 != 7) {
        file += ",2024-01-" + std::to_string(1 + r % 28) + " 10:20:" + std::to_string(r % 60) + "," +
                std::to_string(r % 977) + ".25,\"" + c.note + "\"";
      }
      file += "\r\n";
    }
    ASSERT_GT(file.size(), kTextPiecesFrom);
    TextFormat format;
    format.codePage = c.declared;
    format.columns = c.columns;
    Snapshot snapshot(patterns);
    TextBytes forSnapshot = TextBytes::InMemory(file, "big.csv");
    ReadTextTable(forSnapshot, format, snapshot);
    ValueTexts values(patterns);
    TextBytes forValues = TextBytes::InMemory(file, "big.csv");
    ReadTextTable(forValues, format, values);
    ASSERT_EQ(static_cast<std::size_t>(snapshot.RowCount()), values.rows.size());
    for (std::size_t r = 0; r < values.rows.size(); ++r) {
      ASSERT_EQ(values.rows[r].size(), 4u);
      for (std::size_t column = 0; column < 4; ++column) {
        ASSERT_EQ(snapshot.Cell(static_cast<std::int64_t>(r), column), values.rows[r][column]) << r << "," << column;
      }
    }
  }
}

}  // namespace
}  // namespace velmora::text
