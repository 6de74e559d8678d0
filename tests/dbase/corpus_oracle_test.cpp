// SPDX-License-Identifier: GPL-3.0-or-later
// Tables written by dBase III/IV, FoxPro and Visual FoxPro themselves, read by our reader and
// by python-dbf (Debian's python3-dbf), compared value by value.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "command_output.h"
#include "core/ascii_case.h"
#include "display/value_text.h"
#include "json_value.h"
#include "table_texts.h"

namespace velmora::dbase {
namespace {

namespace fs = std::filesystem;
const fs::path kCorpus = VELMORA_DBASE_CORPUS;
const std::string kOracle = VELMORA_DBF_ORACLE;

bool OracleInstalled() {
  return access::RunCommand("/usr/bin/python3 -c 'import dbf'").succeeded;
}

std::string TrimEnd(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// python-dbf keeps the milliseconds' microseconds; we show times to the nearest second.
std::string DateTimeText(const std::string& stamp) {
  using namespace std::chrono;
  int y, mo, d, h, mi, s, micro;
  if (std::sscanf(stamp.c_str(), "%d-%d-%d %d:%d:%d.%d", &y, &mo, &d, &h, &mi, &s, &micro) != 7) return "?" + stamp;
  sys_seconds moment = sys_days(year_month_day(year(y), month(mo), day(d))) + hours(h) + minutes(mi) + seconds(s);
  if (micro >= 500000) moment += seconds(1);
  const year_month_day date(floor<days>(moment));
  const hh_mm_ss<seconds> time(moment - floor<days>(moment));
  DateTimeParts parts{int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())),
                      int(time.hours().count()), int(time.minutes().count()), int(time.seconds().count()), 0};
  std::string out;
  velmora::DateTimeText(dbftest::TestPatterns()).Append(out, parts);
  return out;
}

// What we should show for one of the oracle's tagged values in a field of `type`.
std::string ExpectedText(const JsonValue& value, char type) {
  if (value.kind == JsonValue::Kind::Null) return "";
  const std::string& tag = value.items.at(0).text;
  if (tag == "x") return "";
  const JsonValue& payload = value.items.at(1);
  if (tag == "b") return payload.boolean ? "True" : "False";
  if (tag == "s") return type == 'C' ? TrimEnd(payload.text) : payload.text;
  if (tag == "i" || tag == "d") return payload.text;
  if (tag == "t") return DateTimeText(payload.text);
  std::string out;
  if (tag == "f") AppendDoubleText(out, std::strtod(payload.text.c_str(), nullptr));
  if (tag == "y") AppendCurrencyText(out, std::llround(std::strtod(payload.text.c_str(), nullptr) * 10000));
  return out;
}

class CorpusTable : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusTable, AgreesWithPythonDbf) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "skipped: corpus not found";
  if (!OracleInstalled()) GTEST_SKIP() << "skipped: the oracle python3-dbf is not installed";
  const std::string path = (kCorpus / GetParam()).string();
  const dbftest::TableTexts ours = dbftest::ReadTexts(path);
  const DbaseTable table = DbaseTable::Open(path);
  const auto oracle = access::RunCommand("/usr/bin/python3 " + access::ShellQuote(kOracle) + " " +
                                         access::ShellQuote(path) + " " + std::to_string(table.CodePage()));
  if (!oracle.succeeded) GTEST_SKIP() << "skipped: python3-dbf cannot read " << GetParam();
  const JsonValue theirs = ParseJson(oracle.output);
  std::vector<char> types;
  for (const FieldDescriptor& field : table.Header().fields) {
    if (!field.hidden) types.push_back(field.type);
  }
  const auto& fields = theirs["fields"].items;
  ASSERT_EQ(fields.size(), ours.columns.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_TRUE(EqualsIgnoringAsciiCase(fields[i].text, ours.columns[i])) << fields[i].text << " / " << ours.columns[i];
  }
  const auto& rows = theirs["rows"].items;
  ASSERT_EQ(rows.size(), ours.rows.size());
  int compared = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < types.size(); ++c) {
      EXPECT_EQ(ours.rows[r][c], ExpectedText(rows[r].items.at(c), types[c]))
          << GetParam() << " record " << r << " field " << ours.columns[c];
      ++compared;
    }
  }
  RecordProperty("values_compared", compared);
}

INSTANTIATE_TEST_SUITE_P(SharedTables, CorpusTable,
                         ::testing::Values("dbase_03.dbf", "dbase_30.dbf", "dbase_83.dbf", "memotest.dbf", "people.dbf"),
                         [](const auto& info) { return fs::path(info.param).stem().string(); });

const fs::path kRealCorpus = VELMORA_DBASE_REAL_CORPUS;
const std::string kDbfread = VELMORA_DBFREAD_ORACLE;

// Where dbfread is known to read a table otherwise than its format says; each named by file.
struct OracleQuirk {
  const char* file;
  const char* why;
};
constexpr OracleQuirk kDbfreadQuirks[] = {
    // dBase IV memo blocks: dbfread takes the length after FF FF 08 00 as the memo's own and
    // reads the 8 bytes after its end; the length counts the block header.
    {"client.dbf", "dBase IV memos read 8 bytes too long"},
    // Python's GB18030 codec maps two characters to the private use area where iconv's maps
    // them to U+9FB4 and its kin, the characters GB18030-2005 gave them.
    {"MS__KHDM.DBF", "two GB18030 characters in the private use area"},
    // Its header's record length is a byte short of its fields (dbase-rs wrote it): we refuse
    // it, dbfread reads each record's last field into the next record.
    {"stations_with_deleted.dbf", "record length shorter than the fields"},
};

// dbfread reads N and F fields with decimals as doubles, which we keep as written: the two agree
// when the text we show reads as the very double dbfread has.
bool SameNumber(const std::string& ours, const JsonValue& theirs) {
  if (theirs.kind == JsonValue::Kind::Null || theirs.items.at(0).text != "f") return false;
  char* end = nullptr;
  const double value = std::strtod(ours.c_str(), &end);
  return !ours.empty() && *end == '\0' && value == std::strtod(theirs.items.at(1).text.c_str(), nullptr);
}

const OracleQuirk* QuirkOf(const fs::path& file) {
  for (const OracleQuirk& quirk : kDbfreadQuirks) {
    if (file.filename() == quirk.file) return &quirk;
  }
  return nullptr;
}

// Every table of the second collection, read by us and by dbfread in the code page our rule
// chose (the .cpg, the language driver, the unmarked-text guess), compared value by value. A
// table we refuse must be one dbfread cannot read either.
TEST(RealTablesTest, AgreeWithDbfread) {
  if (!fs::is_directory(kRealCorpus)) GTEST_SKIP() << "skipped: corpus not found";
  if (!access::RunCommand("/usr/bin/python3 -c 'import dbfread'").succeeded) {
    GTEST_SKIP() << "skipped: the oracle python3-dbfread is not installed";
  }
  std::vector<fs::path> tables;
  for (const auto& entry : fs::recursive_directory_iterator(kRealCorpus)) {
    if (entry.is_regular_file() && EqualsIgnoringAsciiCase(entry.path().extension().string(), ".dbf")) {
      tables.push_back(entry.path());
    }
  }
  std::sort(tables.begin(), tables.end());
  ASSERT_FALSE(tables.empty());
  for (const fs::path& path : tables) {
    SCOPED_TRACE(path.string());
    if (const OracleQuirk* quirk = QuirkOf(path)) {
      RecordProperty(path.filename().string(), std::string("not compared: ") + quirk->why);
      continue;
    }
    std::uint32_t codePage = 0;
    dbftest::TableTexts ours;
    std::vector<char> types;
    std::string refusal;
    try {
      const DbaseTable table = DbaseTable::Open(path.string());
      codePage = table.CodePage();
      for (const FieldDescriptor& field : table.Header().fields) {
        if (!field.hidden) types.push_back(field.type);
      }
      ours = dbftest::ReadTexts(path.string());
    } catch (const FileFault& fault) {
      refusal = fault.what();
    }
    const auto oracle = access::RunCommand("/usr/bin/python3 " + access::ShellQuote(kDbfread) + " " +
                                           access::ShellQuote(path.string()) + " " +
                                           std::to_string(codePage == 0 ? 936 : codePage));
    if (!refusal.empty()) {
      EXPECT_FALSE(oracle.succeeded) << "we refuse what dbfread reads: " << refusal;
      continue;
    }
    if (!oracle.succeeded) continue;  // dbfread's own limits
    const JsonValue theirs = ParseJson(oracle.output);
    const auto& fields = theirs["fields"].items;
    ASSERT_EQ(fields.size(), ours.columns.size());
    for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].text, ours.columns[i]);
    const auto& rows = theirs["rows"].items;
    ASSERT_EQ(rows.size(), ours.rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < types.size(); ++c) {
        const JsonValue& value = rows[r].items.at(c);
        if (SameNumber(ours.rows[r][c], value)) continue;
        EXPECT_EQ(ours.rows[r][c], ExpectedText(value, types[c])) << "record " << r << " field " << c;
      }
    }
  }
}

// The code page each marked table of the second collection names, as its README says of it.
TEST(RealTablesTest, CodePagesAsTheirMarksSay) {
  if (!fs::is_directory(kRealCorpus)) GTEST_SKIP() << "skipped: corpus not found";
  struct Case {
    const char* file;
    std::uint32_t codePage;
    const char* firstText;  // the first record's first field, nullptr: not looked at
  };
  const Case cases[] = {
      {"mapshaper_cpg/koi8r.dbf", 20866, nullptr},      // .cpg "koi8r"
      {"mapshaper_cpg/latin2.dbf", 28592, "čeština"},   // .cpg "latin2"
      {"mapshaper_cpg/shiftjis.dbf", 932, nullptr},     // .cpg "shiftjis"
      {"mapshaper_dbf/utf8.dbf", 65001, nullptr},       // unmarked UTF-8
      {"mapshaper_dbf/gb2312.dbf", 936, nullptr},       // unmarked GB2312: not UTF-8
      {"mapshaper_ldid/chinese.dbf", 936, nullptr},     // language driver 0x7A
      {"shapefilejs/htmlcpg.dbf", 65001, nullptr},      // a web page in the .cpg's place; UTF-8 text
      {"tika/testDBF_gb18030.dbf", 936, nullptr},
  };
  for (const Case& c : cases) {
    const std::string path = (kRealCorpus / c.file).string();
    EXPECT_EQ(DbaseTable::Open(path).CodePage(), c.codePage) << c.file;
    if (c.firstText != nullptr) {
      EXPECT_EQ(dbftest::ReadTexts(path).rows.at(0).at(0), c.firstText) << c.file;
    }
  }
  EXPECT_NE(dbftest::ReadTexts((kRealCorpus / "mapshaper_dbf/utf8.dbf").string()).rows.at(0).at(0).find("国语"),
            std::string::npos);
}

// What each file holds by its source project's account, for the files the oracle cannot read.
TEST(CorpusTableTest, ShapesAsDocumented) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "skipped: corpus not found";
  struct Case {
    const char* file;
    std::size_t columns;
    std::size_t rows;
    std::uint32_t codePage;
  };
  const Case cases[] = {
      {"dbase_03.dbf", 31, 14, 936},  // no mark: the Chinese desktop's page
      {"dbase_30.dbf", 145, 34, 1252},
      {"dbase_83.dbf", 15, 67, 936},
      {"memotest.dbf", 3, 2, 936},
      {"people.dbf", 2, 2, 936},  // one of three records is marked deleted
  };
  for (const Case& c : cases) {
    const dbftest::TableTexts texts = dbftest::ReadTexts((kCorpus / c.file).string());
    const DbaseTable table = DbaseTable::Open((kCorpus / c.file).string());
    EXPECT_EQ(texts.columns.size(), c.columns) << c.file;
    EXPECT_EQ(texts.rows.size(), c.rows) << c.file;
    EXPECT_EQ(table.CodePage(), c.codePage) << c.file;
  }
  // python-dbf refuses dbase_03 for its two Point_ID fields; its source project lists them.
  const std::vector<std::string> documented = {
      "Point_ID",   "Type",       "Shape",      "Circular_D", "Non_circul", "Flow_prese", "Condition", "Comments",
      "Date_Visit", "Time",       "Max_PDOP",   "Max_HDOP",   "Corr_Type",  "Rcvr_Type",  "GPS_Date",  "GPS_Time",
      "Update_Sta", "Feat_Name",  "Datafile",   "Unfilt_Pos", "Filt_Pos",   "Data_Dicti", "GPS_Week",  "GPS_Second",
      "GPS_Height", "Vert_Prec",  "Horz_Prec",  "Std_Dev",    "Northing",   "Easting",    "Point_ID"};
  EXPECT_EQ(dbftest::ReadTexts((kCorpus / "dbase_03.dbf").string()).columns, documented);
}

}  // namespace
}  // namespace velmora::dbase
