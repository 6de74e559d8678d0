// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fstream>
#include <map>
#include <string>

namespace velmora::test {

// What a test server script wrote to its state file: KEY=VALUE lines, values maybe in single
// quotes. Empty when there is no such file.
inline std::map<std::string, std::string> ReadServerState(const char* path) {
  std::map<std::string, std::string> state;
  std::ifstream in(path ? path : "");
  for (std::string line; std::getline(in, line);) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string value = line.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
    state[line.substr(0, equals)] = value;
  }
  return state;
}

}  // namespace velmora::test
