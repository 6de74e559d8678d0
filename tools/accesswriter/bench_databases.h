// Large databases for the benchmarks, generated row by row as they are written.
#pragma once

#include "access_database.h"

namespace accesswriter {

// One table "Bench" of 1,000,000 rows: Long, Text (about 12 characters), Double,
// Date/Time, Yes/No.
Database BenchmarkMillionRows();
// One table "Wide" of 100,000 rows and 20 columns of mixed types.
Database BenchmarkWideRows();

}  // namespace accesswriter
