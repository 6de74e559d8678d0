// SPDX-License-Identifier: GPL-3.0-or-later
// xls-fixtures FOLDER: writes the test workbooks into FOLDER (the fuzzer's seeds).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "xls_fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xls-fixtures FOLDER\n");
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  for (const auto& fixture : velmora::workbook::testing::AllXlsFixtures()) {
    std::ofstream out(std::filesystem::path(argv[1]) / fixture.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(fixture.bytes.data()), static_cast<std::streamsize>(fixture.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "xls-fixtures: cannot write %s\n", fixture.name.c_str());
      return 1;
    }
  }
  return 0;
}
