// SPDX-License-Identifier: GPL-3.0-or-later
// Running the independent Access readers (libmdb's tools, mdb-reader under Node.js) and
// collecting what they print.
#pragma once

#include <string>
#include <vector>

// Runs `argv` (no shell involved in the arguments) and returns its standard output; throws
// std::runtime_error when the program is missing or exits with a failure.
std::string RunReader(const std::vector<std::string>& argv);

// Throws std::runtime_error with what to install when the readers are not available.
void RequireLibmdbTools();
void RequireMdbReader();

// The folder of the Node.js dump script and its installed packages.
std::string OracleDirectory();
