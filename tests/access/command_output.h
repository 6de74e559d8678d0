// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace velmora::access {

std::string ShellQuote(const std::string& arg);

// Runs a shell command; its standard output, and whether it exited with status 0.
struct CommandResult {
  std::string output;
  bool succeeded = false;
};
CommandResult RunCommand(const std::string& command);

}  // namespace velmora::access
