// SPDX-License-Identifier: GPL-3.0-or-later
// xlsx-fixtures FOLDER: writes the workbook fixtures into FOLDER.
#include <cstdio>
#include <exception>

#include "xlsx_fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xlsx-fixtures FOLDER\n");
    return 2;
  }
  try {
    velmora::xlsxfixtures::WriteAllFixtures(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "xlsx-fixtures: %s\n", e.what());
    return 1;
  }
  return 0;
}
