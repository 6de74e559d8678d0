// SPDX-License-Identifier: GPL-3.0-or-later
// Turns one row of cell texts into the bytes of a stored row: column count, fixed-size
// values, variable-size values, their offsets (last first) and the null mask. Long values
// stay in the row while it remains small, otherwise they go to the long value store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "access_database.h"
#include "jet_format.h"
#include "long_value_store.h"
#include "table_layout.h"
#include "text_encoder.h"

namespace accesswriter {

class RowEncoder {
public:
    RowEncoder(const Table& table, const TableLayout& layout, const JetFormat& format, TextEncoder& text,
               LongValueStore& longValues);

    // The stored row, valid until the next call. Throws on a value the column cannot hold or
    // a row larger than a page allows.
    std::string_view Encode(const Row& row);

private:
    const Table& table_;
    const TableLayout& layout_;
    const JetFormat& format_;
    TextEncoder& text_;
    LongValueStore& longValues_;
    std::string row_;
    std::vector<std::string> variable_;  // encoded variable values, by variable index
    std::vector<char> inline_;          // per variable index: long value kept in the row
    std::vector<std::uint8_t> nullMask_;
};

}  // namespace accesswriter
