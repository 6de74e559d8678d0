#pragma once

#include <string>
#include <vector>

#include "access/database.h"
#include "access/row_layout.h"
#include "access/table_definition.h"
#include "value.h"

namespace velmora::access {

// Turns a row's column slices into values. Holds one text buffer per column, reused from row
// to row, so text and binary views stay valid until the next row.
class FieldDecoder {
public:
  FieldDecoder(const Database& db, const TableDefinition& table);

  void Decode(const std::vector<FieldSlice>& fields, std::vector<Value>& values);

private:
  void DecodeOne(const ColumnDefinition& column, StoredType type, ByteView bytes, Value& out,
                 std::string& buffer);

  const Database& db_;
  const TableDefinition& table_;
  std::vector<std::string> buffers_;
  std::string longValue_;
};

}  // namespace velmora::access
