// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "access_database.h"

namespace velmora::xlsxfixtures {

// One of the Access writer's tables as the workbook Excel saves when the table is exported
// to it: one sheet "Sheet1", a header row of the column names, then a row per table row,
// with shared strings and the whole sheet kept in memory until it is written (libxlsxwriter
// without its constant-memory mode). Numbers are number cells, Yes/No boolean cells, text
// string cells, dates number cells in a date-and-time format; a NULL leaves its cell empty.
// Generated rows stream from the table's generator, so both files hold the same values.
// Throws std::runtime_error for a column type no cell holds (binary, GUID) or a write that fails.
void WriteTableWorkbook(const accesswriter::Table& table, const std::string& path);

}  // namespace velmora::xlsxfixtures
