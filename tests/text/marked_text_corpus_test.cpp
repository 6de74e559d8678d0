// SPDX-License-Identifier: GPL-3.0-or-later
// The shared collection's text files with a UTF-16 or UTF-32 byte order mark, read by us and by
// Python's csv module, which tells the encoding by the mark itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/snapshot_builder.h"
#include "json_value.h"
#include "readers/text/text_bytes.h"
#include "readers/text/text_format.h"
#include "readers/text/text_table.h"
#include "scratch_folder.h"

namespace velmora::text {
namespace {

namespace fs = std::filesystem;
const fs::path kCorpus = VELMORA_TEXT_REAL_CORPUS;

// Names and the text values; other kinds (numbers, dates) as nullopt, not compared.
class TextValues : public SnapshotBuilder {
public:
  void AddColumn(std::string name) override { columns.push_back(std::move(name)); }
  void AppendValue(const Value& value) override {
    if (!open_) rows.emplace_back();
    open_ = true;
    rows.back().push_back(value.kind == ValueKind::Text ? std::optional<std::string>(value.bytes) : std::nullopt);
  }
  void EndRow() override { open_ = false; }
  std::vector<std::string> columns;
  std::vector<std::vector<std::optional<std::string>>> rows;

private:
  bool open_ = false;
};

// The mark's encoding as Python names it, or nullptr for a file without a UTF-16 or UTF-32 one. UTF-32 LE's mark
// is looked for before UTF-16 LE's, which it starts with.
const char* PythonCodecOfMark(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char head[4] = {};
  in.read(head, 4);
  const std::string_view mark(head, static_cast<std::size_t>(in.gcount()));
  using namespace std::string_view_literals;
  if (mark.starts_with("\xFF\xFE\0\0"sv) || mark.starts_with("\0\0\xFE\xFF"sv)) return "utf-32";
  if (mark.starts_with("\xFF\xFE") || mark.starts_with("\xFE\xFF")) return "utf-16";
  return nullptr;
}

TEST(MarkedTextCorpusTest, AgreesWithPythonsCsvModule) {
  const fs::path python = VELMORA_SYSTEM_PYTHON;
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "skipped: corpus not found";
  if (!fs::exists(python)) GTEST_SKIP() << "skipped: " << python << " (Debian's python3) not found";
  ScratchFolder folder;
  const std::string script = folder.File("oracle.py");
  std::ofstream(script) << "import csv, json, sys\n"
                           "rows = list(csv.reader(open(sys.argv[1], encoding=sys.argv[2], newline='')))\n"
                           "json.dump(rows, open(sys.argv[3], 'w', encoding='utf-8'), ensure_ascii=False)\n";
  int compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".csv" && extension != ".txt")) continue;
    const char* codec = PythonCodecOfMark(entry.path());
    if (codec == nullptr) continue;
    SCOPED_TRACE(entry.path().string());
    const std::string expectedPath = folder.File("expected.json");
    const std::string command = python.string() + " '" + script + "' '" + entry.path().string() + "' " + codec + " '" +
                                expectedPath + "'";
    if (std::system(command.c_str()) != 0) continue;  // not a table Python's csv reads
    std::stringstream json;
    json << std::ifstream(expectedPath).rdbuf();
    const JsonValue theirs = ParseJson(json.str());
    TextBytes bytes = TextBytes::Open(entry.path().string());
    TextValues ours;
    ReadTextTable(bytes, TextFormat{}, ours);
    ASSERT_FALSE(theirs.items.empty());
    const auto& header = theirs.items[0].items;
    ASSERT_EQ(ours.columns.size(), header.size());
    for (std::size_t c = 0; c < header.size(); ++c) EXPECT_EQ(ours.columns[c], header[c].text) << "column " << c;
    std::size_t r = 0;
    for (std::size_t i = 1; i < theirs.items.size(); ++i) {
      const auto& row = theirs.items[i].items;
      if (row.empty()) continue;  // a blank line, which no reader makes a record of
      ASSERT_LT(r, ours.rows.size());
      for (std::size_t c = 0; c < row.size() && c < ours.rows[r].size(); ++c) {
        if (ours.rows[r][c]) {
          EXPECT_EQ(*ours.rows[r][c], row[c].text) << "record " << r << " field " << c;
        }
      }
      ++r;
    }
    EXPECT_EQ(r, ours.rows.size());
    ++compared;
  }
  RecordProperty("files_compared", compared);
}

}  // namespace
}  // namespace velmora::text
