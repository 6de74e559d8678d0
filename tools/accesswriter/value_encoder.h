// The stored bytes of one fixed-size value, parsed from its text notation (see Cell).
#pragma once

#include <cstdint>
#include <string_view>

#include "access_database.h"

namespace accesswriter {

// Bytes a fixed-size column takes in a row; 0 for Yes/No (kept in the null mask) and for
// variable-size columns.
std::size_t FixedSize(ColumnType type);
bool IsVariable(ColumnType type);

bool ParseYesNo(std::string_view text);
// Writes FixedSize(column.type) bytes for `text` to `out`. Throws std::runtime_error naming
// the value when it does not fit the column.
void EncodeFixedValue(const Column& column, std::string_view text, std::uint8_t* out);

// Days since 1899-12-30 as Access keeps a Date/Time: before that day the whole days count
// down while the time of day still counts forward.
double AccessDateValue(int year, int month, int day, int hour, int minute, int second);

}  // namespace accesswriter
