#include <gtest/gtest.h>

#include <filesystem>

#include "odbc_provider.h"
#include "recording_builder.h"

namespace velmora {
namespace {

// The MDBTools driver lets SQLGetData reach only columns after the last bound one (no
// SQL_GD_ANY_COLUMN) and converts integers only to C types of their own width, so it walks
// the reader's path for such drivers: after a text column every value is read with SQLGetData.
TEST(OdbcMdbtoolsTest, ReadsFixedValuesAfterTextThroughGetData) {
  const std::filesystem::path file = std::filesystem::path(VELMORA_ACCESS_CORPUS) / "testV2003.mdb";
  if (!std::filesystem::exists(file)) {
    std::cout << "skipped: corpus not found\n";
    GTEST_SKIP();
  }
  test::RecordingBuilder got;
  OpenOdbcProvider("Driver=MDBTools;DBQ=" + file.string(), nullptr)->ReadTable("Table1", got);
  EXPECT_EQ(got.columns, (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
  // The values libmdb's mdb-json gives for the table.
  const std::vector<std::vector<std::string>> expected = {
      {"T:abcdefg", "T:hijklmnop", "2", "222", "333333333", "D444.55500000000001", "1974-09-21 00:00:00.0",
       "N3.5000", "True"},
      {"T:a", "T:b", "0", "0", "0", "D0", "1981-12-12 00:00:00.0", "N0.0000", "False"},
  };
  EXPECT_EQ(got.rows, expected);
}

}  // namespace
}  // namespace velmora
