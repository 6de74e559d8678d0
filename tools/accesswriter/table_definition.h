// SPDX-License-Identifier: GPL-3.0-or-later
// The table definition: counts, the two usage map pointers, one block per column, the
// column names. Written over as many pages as it needs, each naming the next.
#pragma once

#include <cstdint>

#include "access_database.h"
#include "page_file.h"
#include "table_layout.h"
#include "text_encoder.h"

namespace accesswriter {

struct TableFacts {
    std::uint64_t rowCount = 0;
    std::uint32_t usedPagesMap = 0;  // row pointers (page << 8 | row) to the usage maps
    std::uint32_t freePagesMap = 0;
};

void WriteTableDefinition(PageFile& file, const JetFormat& format, std::uint32_t firstPage, const Table& table,
                          const TableLayout& layout, const TableFacts& facts, TextEncoder& text, int codePage);

}  // namespace accesswriter
