// SPDX-License-Identifier: GPL-3.0-or-later
// Properties of the written files that no reader shows by its values: same description,
// same bytes; no file left behind by a failure; the usage map form chosen by table size.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "access_database.h"
#include "fixture_set.h"

using accesswriter::Column;
using accesswriter::ColumnType;
using accesswriter::Database;
using accesswriter::FileFormat;
using accesswriter::Table;

namespace {

// Gives the tests a scratch directory that is made before each one and removed with everything in
// it afterwards, so they can reuse plain names such as first.mdb. The process id in its name keeps
// test processes running at the same time out of each other's files.
class WriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory_ = std::filesystem::temp_directory_path() / ("accesswriter-" + std::to_string(getpid()));
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::string PathFor(const std::string& name) const { return (directory_ / name).string(); }

    // Reads in binary mode so that no byte is translated. A file that cannot be opened gives an
    // empty string, not an error.
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The fixture set is built on the first call and kept until the process ends, so the returned
    // reference stays valid. An unknown name throws, which fails the test that asked for it.
    static const Database& FixtureNamed(const std::string& fileName) {
        static const std::vector<accesswriter::Fixture> fixtures = accesswriter::FixtureSet();
        for (const auto& fixture : fixtures) {
            if (fixture.fileName == fileName) return fixture.database;
        }
        throw std::logic_error("no fixture " + fileName);
    }

    std::filesystem::path directory_;
};

TEST_F(WriterTest, SameDescriptionGivesSameBytes) {
    for (const char* name : {"all_types.mdb", "memo_sizes.mdb", "jet3_gbk.mdb", "password.mdb"}) {
        accesswriter::WriteAccessDatabase(FixtureNamed(name), PathFor("first.mdb"));
        accesswriter::WriteAccessDatabase(FixtureNamed(name), PathFor("second.mdb"));
        const std::string first = Contents(PathFor("first.mdb"));
        // Two unreadable files would both come back empty and compare equal, so emptiness is ruled
        // out first.
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first, Contents(PathFor("second.mdb"))) << name;
    }
}

// The table is named T in every database built here; a case that needs a name clash relies on
// that.
Database OneTable(FileFormat format, std::vector<Column> columns, std::vector<accesswriter::Row> rows) {
    Database database;
    database.format = format;
    database.tables.push_back(Table{"T", std::move(columns), std::move(rows), {}, false});
    return database;
}

TEST_F(WriterTest, FailureLeavesNoFileAndSaysWhy) {
    const Column text10{"Name", ColumnType::Text, 10};
    const Column memo{"Body", ColumnType::Memo};
    // The column is a Double but its calculation yields an Integer, and the result type sets the
    // range: 70000 would fit a Double, yet must be refused because a 16-bit Integer ends at 32767.
    const Column calculated{"Twice", ColumnType::Double, 255, 18, 0, accesswriter::Calculation{"[N]*2", ColumnType::Integer}};
    const Column calculatedOle{"Copy", ColumnType::Ole, 255, 18, 0, accesswriter::Calculation{"[Picture]", ColumnType::Ole}};
    Database duplicate = OneTable(FileFormat::Jet4, {text10}, {});
    duplicate.queries.push_back({"t"});  // Access names ignore ASCII case
    Database longPassword = OneTable(FileFormat::Jet4, {text10}, {});
    longPassword.password = std::string(21, 'p');
    // Nine full text columns overflow a page in both formats: 9 * 255 * 2 = 4590 bytes at two
    // bytes a character in Jet 4, and 9 * 255 = 2295 bytes at one byte in Jet 3. The number added
    // to each name keeps the duplicate-name error from coming first.
    std::vector<Column> manyTexts(9, Column{"Text", ColumnType::Text, 255});
    for (std::size_t i = 0; i < manyTexts.size(); ++i) manyTexts[i].name += std::to_string(i);
    std::string wideText;  // 255 characters of two bytes each: no compressed form
    for (int i = 0; i < 255; ++i) wideText += "中";
    // The emoji has no code in code page 936, so the text cannot be stored although it is well
    // under ten characters.
    Database chinese = OneTable(FileFormat::Jet3, {text10}, {{"😀"}});
    chinese.codePage = 936;
    struct Case {
        const char* what;
        Database database;
        const char* message;
    };
    const Case cases[] = {
        {"text over its size", OneTable(FileFormat::Jet4, {text10}, {{"eleven char"}}), "longer than 10"},
        {"row over a page", OneTable(FileFormat::Jet4, manyTexts, {std::vector<accesswriter::Cell>(9, wideText)}), "bytes, more than"},
        {"Jet 3 row over a page", OneTable(FileFormat::Jet3, manyTexts, {std::vector<accesswriter::Cell>(9, std::string(255, 'y'))}), "more than the 2036"},
        {"cells short of the columns", OneTable(FileFormat::Jet4, {text10, memo}, {{"a"}}), "1 cells for 2 columns"},
        {"bad value", OneTable(FileFormat::Jet4, {Column{"N", ColumnType::Byte}}, {{"300"}}), "out of range for Byte"},
        {"name used twice", duplicate, "used twice"},
        {"password too long", longPassword, "password is longer"},
        {"character outside the code page", chinese, "code page"},
        {"table without columns", OneTable(FileFormat::Jet4, {}, {}), "no columns"},
        {"column name used twice", OneTable(FileFormat::Jet4, {text10, Column{"NAME", ColumnType::Memo}}, {}), "two columns named NAME"},
        {"calculated column before Access 2010", OneTable(FileFormat::Jet4, {calculated}, {}), "needs the Access 2010 (ace) format"},
        {"calculated OLE result", OneTable(FileFormat::Ace, {calculatedOle}, {}), "result type Access does not offer"},
        {"calculated result over its type", OneTable(FileFormat::Ace, {calculated}, {{"70000"}}), "out of range for Integer"},
    };
    for (const Case& c : cases) {
        const std::string path = PathFor("failed.mdb");
        // The older file shows that a failure also clears what was at the path before. The stream
        // is a temporary, closed at the end of this statement, before the writer runs.
        std::ofstream(path) << "an older file";
        // Only runtime_error counts as a proper refusal; another exception type leaves the loop
        // and fails the test. A missing error is recorded without stopping, so the check for a
        // leftover file still runs.
        try {
            accesswriter::WriteAccessDatabase(c.database, path);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
        }
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
    }
}

// The first byte of the used-page map of the first user table (definition on page 3).
int UsageMapForm(const std::string& file, std::size_t pageSize) {
    // at() throws on an offset past the end, so a short file fails the test instead of being read
    // out of bounds.
    const auto byteAt = [&](std::size_t offset) { return static_cast<std::uint8_t>(file.at(offset)); };
    // Little-endian, four bytes. The top byte is widened to unsigned before the shift, since 0x80
    // or more shifted by 24 does not fit a signed int.
    const auto word = [&](std::size_t offset) {
        return byteAt(offset) | byteAt(offset + 1) << 8 | byteAt(offset + 2) << 16 | static_cast<std::uint32_t>(byteAt(offset + 3)) << 24;
    };
    // The low byte of the pointer is a row number and the upper three bytes are a page number:
    // 0x00000501 means row 1 on page 5.
    const std::uint32_t pointer = word(3 * pageSize + 55);
    const std::size_t page = pointer >> 8;
    const std::size_t row = pointer & 0xFF;
    // Row offsets are two-byte little-endian entries starting 14 bytes into the page, so row 1 is
    // read from bytes 16 and 17. The offset counts from the start of the page.
    const std::size_t rowStart = byteAt(page * pageSize + 14 + 2 * row) | byteAt(page * pageSize + 15 + 2 * row) << 8;
    return byteAt(page * pageSize + rowStart);
}

TEST_F(WriterTest, UsageMapTakesItsReferenceFormOnlyForWideSpreadTables) {
    accesswriter::WriteAccessDatabase(FixtureNamed("one_row.mdb"), PathFor("small.mdb"));
    EXPECT_EQ(UsageMapForm(Contents(PathFor("small.mdb")), 4096), 0);
    // 20,000 rows of about 110 bytes take more pages than an inline bitmap covers.
    accesswriter::WriteAccessDatabase(FixtureNamed("many_rows.mdb"), PathFor("large.mdb"));
    EXPECT_EQ(UsageMapForm(Contents(PathFor("large.mdb")), 4096), 1);
}

}  // namespace
