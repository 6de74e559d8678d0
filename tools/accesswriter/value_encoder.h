// SPDX-License-Identifier: GPL-3.0-or-later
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

// A Date/Time cell's text, "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS", as its parts. Throws
// std::runtime_error naming the value and `column` when it is no such date.
struct DateTimeText {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};
DateTimeText ParseDateTime(const Column& column, std::string_view text);
// Writes FixedSize(type) bytes for `text`, a value of `type`, to `out`; `column` gives the
// name for messages and a Decimal's precision and scale. Throws std::runtime_error naming the
// value when it does not fit.
void EncodeFixedValue(const Column& column, ColumnType type, std::string_view text, std::uint8_t* out);
inline void EncodeFixedValue(const Column& column, std::string_view text, std::uint8_t* out) {
    EncodeFixedValue(column, column.type, text, out);
}

inline constexpr std::size_t kOleDecimalSize = 16;
// A decimal of the column's scale as OLE Automation's DECIMAL: the VARIANT type 14, the scale,
// the sign, the high 32 bits and the low 64 bits of the 96-bit magnitude.
void EncodeOleDecimal(const Column& column, std::string_view text, std::uint8_t* out);

// Days since 1899-12-30 as Access keeps a Date/Time: before that day the whole days count
// down while the time of day still counts forward.
double AccessDateValue(int year, int month, int day, int hour, int minute, int second);

}  // namespace accesswriter
