#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Writes the page to standard output.
void WritePageToStandardOutput(std::string_view page);

// Writes the page to a temporary file in the target's folder and renames it over the target
// once it is whole and on disk: a failure, or an interrupt, leaves the older file as it was and
// no temporary file behind. A new file gets the usual permissions (0666 less the umask), a
// replaced one keeps its own.
void WritePageToFile(const std::string& path, std::string_view page);

}  // namespace velmora
