// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_output.h"

#include <sys/wait.h>

#include <cstdio>

namespace velmora::access {

// Runs shell commands for the tests and quotes their arguments: an argument goes inside single
// quotes, and a quote in it closes, escapes and reopens them, so a'b becomes 'a'\''b'.
std::string ShellQuote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  int status = ::pclose(pipe);
  // WEXITSTATUS has a meaning only after WIFEXITED, so a command killed by a signal counts as
  // failed.
  result.succeeded = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

}  // namespace velmora::access
