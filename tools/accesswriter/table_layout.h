// SPDX-License-Identifier: GPL-3.0-or-later
// Where each column of a table sits in a row: fixed-size columns at fixed offsets after the
// column count, variable-size columns by their number in the row's offset table.
#pragma once

#include <cstdint>
#include <vector>

#include "access_database.h"
#include "jet_format.h"

namespace accesswriter {

inline constexpr std::uint16_t kCalculatedFixedSize = 39;

struct ColumnPlace {
    bool fixed = false;
    std::uint16_t fixedOffset = 0;  // from the end of the column count
    std::uint16_t variableIndex = 0;
    std::uint16_t size = 0;         // stored size: fixed bytes, or the declared maximum
};

struct TableLayout {
    std::vector<ColumnPlace> places;
    std::size_t fixedBytes = 0;
    std::size_t variableCount = 0;
};

// Throws std::runtime_error when the table cannot be stored (no columns, too many, names,
// calculated columns outside the Access 2010 format).
TableLayout LayOut(const Table& table, const JetFormat& format);

}  // namespace accesswriter
