// SPDX-License-Identifier: GPL-3.0-or-later
// .xls files through Jet's connection strings, by the file button's string (no Extended
// Properties: the content decides) and by an Excel string: Excel 2.x–4.0 files, a WPS .et
// workbook, and the spreadsheet formats not read here, refused by name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "connection_string/connection_string.h"
#include "display/snapshot.h"
#include "package_writer.h"
#include "providers/registry/provider_registry.h"
#include "xls_fixtures.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using workbook::testing::Bytes;

class XlsProviderTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("velmora-xls-provider-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // The file button's string, and an Excel string of the given format.
  static std::vector<std::string> Strings(const std::string& path, const std::string& excelFormat) {
    return {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Persist Security Info=False",
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Extended Properties=\"" + excelFormat + ";HDR=No\""};
  }

  static std::unique_ptr<Provider> Open(const std::string& connectionString) {
    const ConnectionProperties properties = ParseConnectionString(connectionString);
    return OpenProvider({connectionString, properties, nullptr});
  }

  static std::vector<std::string> TableNames(Provider& provider) {
    std::vector<std::string> names;
    for (const TableListEntry& table : provider.Tables()) names.push_back(table.name);
    return names;
  }

  // The first row's cells of a table read with HDR=No (or the field names with HDR=Yes), joined by '|'.
  static std::string FirstRow(Provider& provider, const std::string& table) {
    Snapshot snapshot{DateTimePatterns{}};
    provider.ReadTable(table, snapshot);
    snapshot.Finish();
    std::string line;
    for (std::size_t c = 0; c < snapshot.ColumnNames().size(); ++c) {
      line += std::string(snapshot.RowCount() > 0 ? snapshot.Cell(0, c) : std::string_view()) + "|";
    }
    return line;
  }

  // By either road, the refusal names the file and its format.
  static void ExpectRefusedByName(const std::string& path, const std::string& kind) {
    for (const std::string& s : Strings(path, "Excel 8.0")) {
      SCOPED_TRACE(s);
      try {
        Open(s)->Tables();
        ADD_FAILURE() << "no error";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "'" + path + "' 是 " + kind + "，不支持");
      }
    }
  }

  static inline fs::path dir_;
};

TEST_F(XlsProviderTest, OldAndWpsWorkbooksOpenByContentAndByExcelString) {
  struct Case {
    std::string file;
    Bytes bytes;
    std::string excelFormat;
    std::vector<std::string> tables;
    std::string firstRow;  // of the first table
  };
  const Case cases[] = {
      {"仪器 导出.xls", workbook::testing::Biff3Worksheet(), "Excel 3.0", {"仪器 导出$"}, "1904/1/2|42|äé|False|"},
      {"记录.xls", workbook::testing::Biff4WorksheetStream(), "Excel 4.0", {"记录$"}, "21333|1899/12/30 18:00:00|True|"},
      {"Excel 2.txt", workbook::testing::Excel20Worksheet(), "Excel 3.0", {"Excel 2$"}, "45000|2023/3/15|"},
      {"簿.xlw", workbook::testing::Biff4Workbook(), "Excel 4.0", {"First$", "第二$"}, "2023/3/15|"},
      // WPS saves its own .et (and .ett templates) as compound files with a BIFF8 Workbook stream.
      {"报表.et", workbook::testing::BooleansAndErrorsWorkbook(), "Excel 8.0", {"Sheet1$"}, "True|False|||||||"},
      {"模板.ett", workbook::testing::BooleansAndErrorsWorkbook(), "Excel 8.0", {"Sheet1$"}, "True|False|||||||"},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.file, c.bytes);
    for (const std::string& s : Strings(path, c.excelFormat)) {
      SCOPED_TRACE(s);
      std::unique_ptr<Provider> provider;
      ASSERT_NO_THROW(provider = Open(s));
      EXPECT_EQ(TableNames(*provider), c.tables);
      if (s.find("HDR=No") != std::string::npos) {
        EXPECT_EQ(FirstRow(*provider, c.tables.front()), c.firstRow);
      }
    }
  }
}

// CRC-32 of RFC 1952 (the polynomial 0xEDB88320), for a gzip member written here.
std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return ~crc;
}

// A gzip member of one stored deflate block (RFC 1951 3.2.4).
Bytes Gzip(const std::string& text) {
  workbook::testing::Body body;
  body.Raw(Bytes{0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3});
  const auto length = static_cast<std::uint16_t>(text.size());
  body.U8(1).U16(length).U16(static_cast<std::uint16_t>(~length)).Raw(text);
  body.U32(Crc32(text)).U32(static_cast<std::uint32_t>(text.size()));
  return body.bytes;
}

TEST_F(XlsProviderTest, UnreadSpreadsheetFormatsAreRefusedByName) {
  const std::string gnumeric =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gnm:Workbook xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\">"
      "<gnm:Sheets/></gnm:Workbook>";
  struct Case {
    std::string file;
    Bytes bytes;
    std::string kind;
  };
  const Case cases[] = {
      {"a.wks", Bytes{0x00, 0x00, 0x02, 0x00, 0x04, 0x04, 0x06, 0x00}, "Lotus 1-2-3 工作表"},
      {"a.wk1", Bytes{0x00, 0x00, 0x02, 0x00, 0x06, 0x04, 0x06, 0x00}, "Lotus 1-2-3 工作表"},
      {"a.wk3", Bytes{0x00, 0x00, 0x1A, 0x00, 0x00, 0x10, 0x04, 0x00}, "Lotus 1-2-3 工作表"},
      {"名单.xls", Bytes{0x00, 0x00, 0x1A, 0x00, 0x02, 0x10, 0x04, 0x00}, "Lotus 1-2-3 工作表"},  // content, not name
      {"a.123", Bytes{0x00, 0x00, 0x1A, 0x00, 0x05, 0x10, 0x04, 0x00}, "Lotus 1-2-3 工作表"},
      {"a.wq1", Bytes{0x00, 0x00, 0x02, 0x00, 0x20, 0x51, 0x06, 0x00}, "Quattro Pro 工作簿"},
      {"a.wq2", Bytes{0x00, 0x00, 0x02, 0x00, 0x21, 0x51, 0x06, 0x00}, "Quattro Pro 工作簿"},
      {"a.wb2", Bytes{0x00, 0x00, 0x02, 0x00, 0x02, 0x10, 0xC9, 0x00}, "Quattro Pro 工作簿"},
      {"a.qpw", workbook::testing::QuattroProNotebookFile(), "Quattro Pro 工作簿"},
      {"a.gnumeric", Gzip(gnumeric), "Gnumeric 工作簿"},
      {"plain.gnumeric", Bytes(gnumeric.begin(), gnumeric.end()), "Gnumeric 工作簿"},
  };
  std::vector<std::pair<std::string, std::string>> files;  // path, kind
  for (const Case& c : cases) files.emplace_back(Write(c.file, c.bytes), c.kind);
  const std::string numbers = (dir_ / "a.numbers").string();
  workbook::testing::WritePackage(numbers, {{"Index/Document.iwa", "x"}, {"Index/CalculationEngine.iwa", "x"},
                                            {"Metadata/Properties.plist", "x"}});
  files.emplace_back(numbers, "Apple Numbers 表格");
  const std::string numbers09 = (dir_ / "a09.numbers").string();
  workbook::testing::WritePackage(
      numbers09, {{"index.xml", "<?xml version=\"1.0\"?><ls:document xmlns:ls=\"http://developer.apple.com/namespaces/ls\"/>"}});
  files.emplace_back(numbers09, "Apple Numbers 表格");
  for (const auto& [path, kind] : files) ExpectRefusedByName(path, kind);
}

// The real files of formats not read here (when the shared corpus is next to the repository).
TEST_F(XlsProviderTest, RealUnreadSpreadsheetsAreRefusedByName) {
  const fs::path folder = fs::path(VELMORA_REAL_SPREADSHEETS) / "other-formats";
  if (!fs::is_directory(folder)) {
    std::printf("skipped: corpus not found\n");
    GTEST_SKIP() << "skipped: corpus not found";
  }
  const std::pair<std::string, std::string> kinds[] = {
      {".wks", "Lotus 1-2-3 工作表"}, {".wk1", "Lotus 1-2-3 工作表"}, {".wk3", "Lotus 1-2-3 工作表"},
      {".wk4", "Lotus 1-2-3 工作表"}, {".123", "Lotus 1-2-3 工作表"}, {".wq1", "Quattro Pro 工作簿"},
      {".wq2", "Quattro Pro 工作簿"}, {".wb1", "Quattro Pro 工作簿"}, {".wb2", "Quattro Pro 工作簿"},
      {".wb3", "Quattro Pro 工作簿"}, {".qpw", "Quattro Pro 工作簿"}, {".gnumeric", "Gnumeric 工作簿"},
      {".numbers", "Apple Numbers 表格"}};
  bool any = false;
  for (const auto& entry : fs::directory_iterator(folder)) {
    for (const auto& [extension, kind] : kinds) {
      if (entry.path().extension() != extension) continue;
      any = true;
      ExpectRefusedByName(entry.path().string(), kind);
    }
  }
  EXPECT_TRUE(any);
}

}  // namespace
}  // namespace velmora
