// SPDX-License-Identifier: GPL-3.0-or-later
// Large databases for the benchmarks, generated row by row as they are written.
#pragma once

#include "access_database.h"

namespace accesswriter {

// One table "Bench" of 1,000,000 rows: Long, Text (about 12 characters), Double,
// Date/Time, Yes/No.
Database BenchmarkMillionRows();
// One table "Wide" of 100,000 rows and 20 columns of mixed types.
Database BenchmarkWideRows();
// An Access 2010 file of the "Wide" table plus one column of each type a calculated column
// can give: calculated columns (over the column types Access picks for them), or plain
// columns of those types with the same values.
Database BenchmarkWideRowsWithResults(bool calculated);

}  // namespace accesswriter
