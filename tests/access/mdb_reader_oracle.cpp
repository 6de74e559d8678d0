// SPDX-License-Identifier: GPL-3.0-or-later
#include "mdb_reader_oracle.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "command_output.h"

namespace velmora::access {

// Runs the dump_access.mjs script under node and parses what it prints as one JSON document. A
// failed command and output that does not parse both come back as nullopt, so a caller cannot tell
// them apart.
bool MdbReaderAvailable() {
  return RunCommand("command -v node").succeeded &&
         std::filesystem::is_directory(std::filesystem::path(VELMORA_ORACLE_DIR) / "node_modules" / "mdb-reader");
}

std::optional<JsonValue> MdbReaderDump(const std::string& file, const std::string& password) {
  std::string script = (std::filesystem::path(VELMORA_ORACLE_DIR) / "dump_access.mjs").string();
  std::string command = "node " + ShellQuote(script) + " " + ShellQuote(file);
  // With an empty password the option is left out altogether.
  if (!password.empty()) command += " --password " + ShellQuote(password);
  CommandResult result = RunCommand(command);
  if (!result.succeeded) return std::nullopt;
  try {
    return ParseJson(result.output);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

}  // namespace velmora::access
