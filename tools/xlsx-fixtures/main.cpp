// SPDX-License-Identifier: GPL-3.0-or-later
// xlsx-fixtures FOLDER: writes the workbook fixtures into FOLDER.
// xlsx-fixtures --bench-1m OUT.xlsx: the Access writer's 1,000,000-row table "Bench" (as
// access-write --bench-1m writes it) as a workbook.
#include <cstdio>
#include <exception>
#include <string_view>

#include "bench_databases.h"
#include "table_workbook.h"
#include "xlsx_fixtures.h"

namespace {

constexpr const char* kUsage =
    "usage: xlsx-fixtures FOLDER                 write the workbook fixtures into FOLDER\n"
    "       xlsx-fixtures --bench-1m OUT.xlsx    the Access benchmark's 1,000,000 x 5 table\n";

}  // namespace

int main(int argc, char** argv) {
  const bool bench = argc == 3 && std::string_view(argv[1]) == "--bench-1m";
  if (argc != 2 && !bench) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    if (bench) {
      velmora::xlsxfixtures::WriteTableWorkbook(accesswriter::BenchmarkMillionRows().tables.at(0), argv[2]);
    } else {
      velmora::xlsxfixtures::WriteAllFixtures(argv[1]);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "xlsx-fixtures: %s\n", e.what());
    return 1;
  }
  return 0;
}
