// Cell decoding above the single-type decoders: calculated columns' wrapper, Yes/No from the
// null mask, and refusal of bytes that cannot be the column's value.
#include <gtest/gtest.h>

#include <cstring>

#include "access/database.h"
#include "access/field_decoder.h"

namespace velmora::access {
namespace {

using ByteList = std::vector<std::uint8_t>;

// The smallest file Database accepts: a Jet 4 header page.
std::unique_ptr<Database> Jet4Header() {
  ByteList page(4096, 0);
  page[1] = 0x01;
  std::memcpy(page.data() + 4, "Standard Jet DB", 15);
  page[0x14] = 1;
  return std::make_unique<Database>(FileBytes::Copy(page));
}

ColumnDefinition Column(StoredType type, bool calculated) {
  ColumnDefinition c;
  c.name = "c";
  c.type = type;
  c.calculated = calculated;
  return c;
}

// A calculated column's bytes: 16 bytes, the result's length, the result, 3 bytes.
ByteList Wrapped(const ByteList& result) {
  ByteList bytes(16, 0xAB);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(result.size() >> (8 * i)));
  bytes.insert(bytes.end(), result.begin(), result.end());
  bytes.insert(bytes.end(), 3, 0);
  return bytes;
}

TEST(FieldDecoder, CalculatedColumnsGiveTheirStoredResult) {
  auto db = Jet4Header();
  struct Case {
    StoredType type;
    ByteList result;
    ValueKind kind;
    std::int64_t integer;
    std::string text;
  };
  const Case cases[] = {
      {StoredType::Long, {0x2A, 0, 0, 0}, ValueKind::Integer, 42, ""},
      {StoredType::Text, {'h', 0, 'i', 0}, ValueKind::Text, 0, "hi"},
      {StoredType::Memo, {0xFF, 0xFE, 'l', 'o', 'n', 'g'}, ValueKind::Text, 0, "long"},
      {StoredType::Boolean, {1}, ValueKind::Boolean, 0, ""},
      // The layout of a calculated Decimal result is not known well enough to trust.
      {StoredType::Decimal, ByteList(17, 0), ValueKind::Null, 0, ""},
  };
  for (const Case& c : cases) {
    TableDefinition table;
    table.columns = {Column(c.type, true)};
    FieldDecoder decoder(*db, table, nullptr);
    ByteList bytes = Wrapped(c.result);
    std::vector<FieldSlice> fields = {{true, ByteView(bytes)}};
    std::vector<Value> values;
    decoder.Decode(fields, values);
    ASSERT_EQ(values[0].kind, c.kind) << static_cast<int>(c.type);
    if (c.kind == ValueKind::Integer) {
      EXPECT_EQ(values[0].integer, c.integer);
    } else if (c.kind == ValueKind::Text) {
      EXPECT_EQ(values[0].bytes, c.text);
    } else if (c.kind == ValueKind::Boolean) {
      EXPECT_TRUE(values[0].boolean);
    }
  }
}

TEST(FieldDecoder, WrapperLongerThanItsCellIsDamage) {
  auto db = Jet4Header();
  TableDefinition table;
  table.columns = {Column(StoredType::Long, true)};
  FieldDecoder decoder(*db, table, nullptr);
  ByteList bytes = Wrapped({1, 2, 3, 4});
  bytes[16] = 200;  // claims 200 bytes of result
  std::vector<FieldSlice> fields = {{true, ByteView(bytes)}};
  std::vector<Value> values;
  EXPECT_THROW(decoder.Decode(fields, values), DamagedFile);
}

TEST(FieldDecoder, YesNoIsTheNullMaskBitAndOtherColumnsMayBeNull) {
  auto db = Jet4Header();
  TableDefinition table;
  table.columns = {Column(StoredType::Boolean, false), Column(StoredType::Boolean, false),
                   Column(StoredType::Long, false)};
  FieldDecoder decoder(*db, table, nullptr);
  std::vector<FieldSlice> fields = {{true, {}}, {false, {}}, {false, {}}};
  std::vector<Value> values;
  decoder.Decode(fields, values);
  EXPECT_EQ(values[0].kind, ValueKind::Boolean);
  EXPECT_TRUE(values[0].boolean);
  EXPECT_EQ(values[1].kind, ValueKind::Boolean);
  EXPECT_FALSE(values[1].boolean);
  EXPECT_EQ(values[2].kind, ValueKind::Null);
}

TEST(FieldDecoder, DateOutsideAccessRangeIsDamageNamingTheColumn) {
  auto db = Jet4Header();
  TableDefinition table;
  table.columns = {Column(StoredType::DateTime, false)};
  table.columns[0].name = "When";
  FieldDecoder decoder(*db, table, nullptr);
  double days = 1e12;
  ByteList bytes(8);
  std::memcpy(bytes.data(), &days, 8);
  std::vector<FieldSlice> fields = {{true, ByteView(bytes)}};
  std::vector<Value> values;
  try {
    decoder.Decode(fields, values);
    FAIL() << "a date of year 2.7 billion was accepted";
  } catch (const DamagedFile& e) {
    EXPECT_NE(std::string(e.what()).find("When"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace velmora::access
