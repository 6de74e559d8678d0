// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace velmora::access {

// The folder of real Access files next to the repository, and its database files by name.
// Tests print "skipped: corpus not found" and skip when it is missing.
bool CorpusPresent();
std::string CorpusFile(const std::string& name);
std::vector<std::string> CorpusFiles();

#define VELMORA_REQUIRE_CORPUS()                   \
  do {                                             \
    if (!::velmora::access::CorpusPresent()) {     \
      std::printf("skipped: corpus not found\n");  \
      GTEST_SKIP() << "skipped: corpus not found"; \
    }                                              \
  } while (false)

}  // namespace velmora::access
