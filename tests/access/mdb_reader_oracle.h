// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "json_value.h"

namespace velmora::access {

// The npm package mdb-reader (tests/oracle) as a second independent reader: its dump of a
// file as one JSON document, or nullopt when node or the package is missing or it fails
// on the file (it cannot serialise BigInt values, for one).
bool MdbReaderAvailable();
// `password` opens an encrypted file.
std::optional<JsonValue> MdbReaderDump(const std::string& file, const std::string& password = "");

}  // namespace velmora::access
