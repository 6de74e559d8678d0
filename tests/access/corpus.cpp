// SPDX-License-Identifier: GPL-3.0-or-later
#include "corpus.h"

#include <algorithm>
#include <filesystem>

namespace velmora::access {

namespace fs = std::filesystem;

// Locates the test databases directly inside the folder fixed at compile time by
// VELMORA_ACCESS_CORPUS, without looking into subfolders.
bool CorpusPresent() { return fs::is_directory(VELMORA_ACCESS_CORPUS); }

std::string CorpusFile(const std::string& name) { return (fs::path(VELMORA_ACCESS_CORPUS) / name).string(); }

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(VELMORA_ACCESS_CORPUS)) {
    std::string ext = entry.path().extension().string();
    if (ext == ".mdb" || ext == ".accdb") files.push_back(entry.path().string());
  }
  // The directory iterator promises no order; sorting gives the tests the same sequence each run.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace velmora::access
