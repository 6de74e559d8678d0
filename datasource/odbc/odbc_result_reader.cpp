#include "odbc_result_reader.h"

#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "access/utf8_append.h"
#include "decimal_text.h"
#include "odbc_get_data.h"

namespace velmora {
namespace {

// SQLWCHAR text comes in the host's byte order; the shared decoder reads little-endian.
static_assert(std::endian::native == std::endian::little);

// Rows per fetch when every column is bound.
constexpr SQLULEN kBlockRows = 512;

enum class Kind : std::uint8_t {
  Boolean, Int16, Int32, Int64, UInt64, Single, Double, Date, Time, Timestamp, Guid,  // fixed size
  DecimalText, Text, WideText, Binary,
};

struct KindLayout {
  SQLSMALLINT cType;
  std::size_t width;  // bytes per row in a bound buffer; 0 for values read whole
};

KindLayout LayoutOf(Kind kind) {
  switch (kind) {
    case Kind::Boolean: return {SQL_C_BIT, sizeof(SQLCHAR)};
    case Kind::Int16: return {SQL_C_SSHORT, sizeof(SQLSMALLINT)};
    case Kind::Int32: return {SQL_C_SLONG, sizeof(SQLINTEGER)};
    case Kind::Int64: return {SQL_C_SBIGINT, sizeof(SQLBIGINT)};
    case Kind::UInt64: return {SQL_C_UBIGINT, sizeof(SQLUBIGINT)};
    case Kind::Single: return {SQL_C_FLOAT, sizeof(SQLREAL)};
    case Kind::Double: return {SQL_C_DOUBLE, sizeof(SQLDOUBLE)};
    case Kind::Date: return {SQL_C_TYPE_DATE, sizeof(SQL_DATE_STRUCT)};
    case Kind::Time: return {SQL_C_TYPE_TIME, sizeof(SQL_TIME_STRUCT)};
    case Kind::Timestamp: return {SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)};
    case Kind::Guid: return {SQL_C_GUID, sizeof(SQLGUID)};
    case Kind::DecimalText:
    case Kind::Text: return {SQL_C_CHAR, 0};
    case Kind::WideText: return {SQL_C_WCHAR, 0};
    case Kind::Binary: return {SQL_C_BINARY, 0};
  }
  return {SQL_C_CHAR, 0};
}

Kind KindOf(SQLSMALLINT sqlType, bool isUnsigned) {
  switch (sqlType) {
    case SQL_BIT: return Kind::Boolean;
    // Each integer type in a C type that holds it whether signed or not. Drivers need not
    // convert to a wider C type (the MDBTools driver refuses SMALLINT as SBIGINT).
    case SQL_TINYINT: return Kind::Int16;
    case SQL_SMALLINT: return isUnsigned ? Kind::Int32 : Kind::Int16;
    case SQL_INTEGER: return isUnsigned ? Kind::Int64 : Kind::Int32;
    case SQL_BIGINT: return isUnsigned ? Kind::UInt64 : Kind::Int64;
    case SQL_REAL: return Kind::Single;
    case SQL_FLOAT:  // ODBC's FLOAT is double precision
    case SQL_DOUBLE: return Kind::Double;
    case SQL_TYPE_DATE:
    case SQL_DATE: return Kind::Date;
    case SQL_TYPE_TIME:
    case SQL_TIME: return Kind::Time;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return Kind::Timestamp;
    case SQL_GUID: return Kind::Guid;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return Kind::DecimalText;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return Kind::Binary;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR: return Kind::WideText;
    default: return Kind::Text;  // character types, and the driver's text for any other
  }
}

template <class T>
T Load(const unsigned char* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

void StoreLittleEndian(std::uint8_t* out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct Column {
  Kind kind = Kind::Text;
  KindLayout layout{};
  bool bound = false;
  std::vector<unsigned char> buffer;  // width bytes per row
  std::vector<SQLLEN> indicators;
};

class ResultReader {
public:
  ResultReader(const OdbcHandle& statement, SnapshotBuilder& out) : statement_(statement), out_(out) {}

  void Read(SQLUINTEGER getDataExtensions) {
    DescribeColumns();
    Bind(getDataExtensions);
    for (;;) {
      const SQLRETURN rc = SQLFetch(statement_.Get());
      if (rc == SQL_NO_DATA) break;
      statement_.Check(rc, "SQLFetch");
      for (SQLULEN row = 0; row < fetched_; ++row) {
        for (std::size_t i = 0; i < columns_.size(); ++i) out_.AppendValue(ValueOf(i, row));
        out_.EndRow();
      }
    }
  }

private:
  void DescribeColumns() {
    SQLSMALLINT count = 0;
    statement_.Check(SQLNumResultCols(statement_.Get(), &count), "SQLNumResultCols");
    std::string name(128, '\0');
    for (SQLUSMALLINT number = 1; number <= count; ++number) {
      SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      for (;;) {
        statement_.Check(SQLDescribeCol(statement_.Get(), number, reinterpret_cast<SQLCHAR*>(name.data()),
                                        static_cast<SQLSMALLINT>(name.size()), &nameLength, &sqlType,
                                        &size, &digits, &nullable),
                         "SQLDescribeCol");
        if (static_cast<std::size_t>(nameLength) < name.size()) break;
        name.resize(static_cast<std::size_t>(nameLength) + 1);
      }
      bool isUnsigned = false;
      if (sqlType == SQL_SMALLINT || sqlType == SQL_INTEGER || sqlType == SQL_BIGINT) {
        SQLLEN flag = SQL_FALSE;
        if (SQL_SUCCEEDED(SQLColAttribute(statement_.Get(), number, SQL_DESC_UNSIGNED, nullptr, 0,
                                          nullptr, &flag))) {
          isUnsigned = flag == SQL_TRUE;
        }
      }
      out_.AddColumn(std::string(name.data(), static_cast<std::size_t>(nameLength)));
      const Kind kind = KindOf(sqlType, isUnsigned);
      Column& column = columns_.emplace_back();
      column.kind = kind;
      column.layout = LayoutOf(kind);
    }
  }

  // Binds the fixed-size columns the driver lets us bind. Without SQL_GD_ANY_COLUMN, values
  // read with SQLGetData must come after every bound column, so binding stops at the first
  // column read whole.
  void Bind(SQLUINTEGER getDataExtensions) {
    const bool anyColumn = (getDataExtensions & SQL_GD_ANY_COLUMN) != 0;
    bool allBound = true, wholeSeen = false;
    for (Column& column : columns_) {
      const bool fixed = column.layout.width != 0;
      column.bound = fixed && (anyColumn || !wholeSeen);
      wholeSeen = wholeSeen || !fixed;
      allBound = allBound && column.bound;
    }
    SQLULEN rows = 1;
    if (allBound && !columns_.empty()) {
      SQLSetStmtAttr(statement_.Get(), SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
      if (SQL_SUCCEEDED(SQLSetStmtAttr(statement_.Get(), SQL_ATTR_ROW_ARRAY_SIZE,
                                       reinterpret_cast<SQLPOINTER>(kBlockRows), 0))) {
        // A driver may lower the size (01S02); use what it took.
        SQLULEN taken = 0;
        if (SQL_SUCCEEDED(SQLGetStmtAttr(statement_.Get(), SQL_ATTR_ROW_ARRAY_SIZE, &taken, 0, nullptr)) && taken > 0) {
          rows = taken;
        }
      }
    }
    fetched_ = 1;
    if (rows > 1) {
      statement_.Check(SQLSetStmtAttr(statement_.Get(), SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0),
                       "SQLSetStmtAttr");
    }
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      Column& column = columns_[i];
      if (column.layout.width == 0) continue;
      const std::size_t bufferRows = column.bound ? rows : 1;
      column.buffer.resize(column.layout.width * bufferRows);
      column.indicators.resize(bufferRows);
      if (!column.bound) continue;
      statement_.Check(SQLBindCol(statement_.Get(), static_cast<SQLUSMALLINT>(i + 1), column.layout.cType,
                                  column.buffer.data(), static_cast<SQLLEN>(column.layout.width),
                                  column.indicators.data()),
                       "SQLBindCol");
    }
  }

  Value ValueOf(std::size_t index, SQLULEN row) {
    Column& column = columns_[index];
    const auto number = static_cast<SQLUSMALLINT>(index + 1);
    if (column.layout.width == 0) return WholeValue(column.kind, number);
    if (!column.bound) {
      row = 0;
      statement_.Check(SQLGetData(statement_.Get(), number, column.layout.cType, column.buffer.data(),
                                  static_cast<SQLLEN>(column.layout.width), column.indicators.data()),
                       "SQLGetData");
    }
    Value value;
    if (column.indicators[row] == SQL_NULL_DATA) return value;
    const unsigned char* bytes = column.buffer.data() + row * column.layout.width;
    switch (column.kind) {
      case Kind::Boolean:
        value.kind = ValueKind::Boolean;
        value.boolean = bytes[0] != 0;
        break;
      case Kind::Int16:
        value.kind = ValueKind::Integer;
        value.integer = Load<SQLSMALLINT>(bytes);
        break;
      case Kind::Int32:
        value.kind = ValueKind::Integer;
        value.integer = Load<SQLINTEGER>(bytes);
        break;
      case Kind::Int64:
        value.kind = ValueKind::Integer;
        value.integer = Load<SQLBIGINT>(bytes);
        break;
      case Kind::UInt64: {
        const auto number = Load<SQLUBIGINT>(bytes);
        if (number <= static_cast<SQLUBIGINT>(INT64_MAX)) {
          value.kind = ValueKind::Integer;
          value.integer = static_cast<std::int64_t>(number);
        } else {
          value.kind = ValueKind::Decimal;
          value.decimal.mantissa = number;
        }
        break;
      }
      case Kind::Single:
        value.kind = ValueKind::Single;
        value.single = Load<SQLREAL>(bytes);
        break;
      case Kind::Double:
        value.kind = ValueKind::Double;
        value.real = Load<SQLDOUBLE>(bytes);
        break;
      case Kind::Date: {
        const auto date = Load<SQL_DATE_STRUCT>(bytes);
        value.kind = ValueKind::DateTime;
        value.dateTime = {date.year, date.month, date.day, 0, 0, 0, 0};
        break;
      }
      case Kind::Time: {
        const auto time = Load<SQL_TIME_STRUCT>(bytes);
        value.kind = ValueKind::DateTime;
        value.dateTime.hour = time.hour;
        value.dateTime.minute = time.minute;
        value.dateTime.second = time.second;
        break;
      }
      case Kind::Timestamp: {
        const auto stamp = Load<SQL_TIMESTAMP_STRUCT>(bytes);
        value.kind = ValueKind::DateTime;
        value.dateTime = {stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second,
                          static_cast<int>(stamp.fraction)};
        break;
      }
      case Kind::Guid: {
        const auto guid = Load<SQLGUID>(bytes);
        value.kind = ValueKind::Guid;
        StoreLittleEndian(value.guid.data(), guid.Data1, 4);
        StoreLittleEndian(value.guid.data() + 4, guid.Data2, 2);
        StoreLittleEndian(value.guid.data() + 6, guid.Data3, 2);
        std::memcpy(value.guid.data() + 8, guid.Data4, 8);
        break;
      }
      default:
        break;
    }
    return value;
  }

  Value WholeValue(Kind kind, SQLUSMALLINT number) {
    Value value;
    const std::optional<std::size_t> length = GetWholeValue(statement_, number, LayoutOf(kind).cType, raw_);
    if (!length) return value;
    const std::string_view bytes(raw_.data(), *length);
    switch (kind) {
      case Kind::DecimalText:
        if (const auto decimal = ParseDecimalText(bytes)) {
          value.kind = ValueKind::Decimal;
          value.decimal = *decimal;
          return value;
        }
        // NaN and the like: the driver's text is the truth.
        value.kind = ValueKind::Text;
        value.bytes = bytes;
        return value;
      case Kind::WideText:
        utf8_.clear();
        access::AppendUtf16LeBytesAsUtf8(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), utf8_);
        value.kind = ValueKind::Text;
        value.bytes = utf8_;
        return value;
      case Kind::Binary:
        value.kind = ValueKind::Binary;
        value.bytes = bytes;
        return value;
      default:
        value.kind = ValueKind::Text;
        value.bytes = bytes;
        return value;
    }
  }

  const OdbcHandle& statement_;
  SnapshotBuilder& out_;
  std::vector<Column> columns_;
  SQLULEN fetched_ = 1;
  std::string raw_;
  std::string utf8_;
};

}  // namespace

void ReadOdbcResult(const OdbcHandle& statement, SQLUINTEGER getDataExtensions, SnapshotBuilder& out) {
  ResultReader(statement, out).Read(getDataExtensions);
}

}  // namespace velmora
