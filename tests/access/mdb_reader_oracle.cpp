#include "mdb_reader_oracle.h"

#include <filesystem>
#include <vector>

#include "command_output.h"

namespace velmora::access {

bool MdbReaderAvailable() {
  return RunCommand("command -v node").succeeded &&
         std::filesystem::is_directory(std::filesystem::path(VELMORA_ORACLE_DIR) / "node_modules" / "mdb-reader");
}

std::optional<JsonNode> MdbReaderDump(const std::string& file) {
  std::string script = (std::filesystem::path(VELMORA_ORACLE_DIR) / "dump_access.mjs").string();
  CommandResult result = RunCommand("node " + ShellQuote(script) + " " + ShellQuote(file));
  std::vector<JsonNode> values;
  if (!result.succeeded || !ParseJsonStream(result.output, values) || values.size() != 1) return std::nullopt;
  return values.front();
}

}  // namespace velmora::access
