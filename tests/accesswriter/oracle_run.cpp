// SPDX-License-Identifier: GPL-3.0-or-later
#include "oracle_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

// Inside single quotes the shell leaves every character alone except the quote itself. That one is
// written by closing the string, adding an escaped quote and opening it again: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& argument) {
    std::string quoted = "'";
    for (char c : argument) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

bool OnPath(const std::string& program) {
    // "command -v" is built into the shell and exits with 0 only when it finds the program; what
    // it prints is thrown away.
    return std::system(("command -v " + Quote(program) + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

std::string OracleDirectory() { return VELMORA_ORACLE_DIR; }

std::string RunReader(const std::vector<std::string>& argv) {
    std::string command;
    for (const std::string& argument : argv) command += Quote(argument) + " ";
    // popen hands the line to a shell, which is why every argument was quoted. Only standard
    // output is captured; error messages go where the test's own go.
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
    std::string output;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    // Called only after the pipe has been read to its end, so the program is never left blocked on
    // a full pipe.
    const int status = pclose(pipe);
    // A program killed by a signal has no exit code and counts as failed too. A missing program
    // ends here as well, through the shell's non-zero exit.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("reader failed: " + command);
    }
    return output;
}

void RequireLibmdbTools() {
    for (const char* tool : {"mdb-tables", "mdb-count", "mdb-schema", "mdb-json", "mdb-export"}) {
        // Stops at the first missing tool, so the message names just that one.
        if (!OnPath(tool)) {
            throw std::runtime_error(std::string(tool) + " not found: install the Debian package mdbtools (scripts/setup.sh does)");
        }
    }
}

void RequireMdbReader() {
    if (!OnPath("node")) throw std::runtime_error("node not found: install Node.js (package nodejs)");
    // Looks only for the package's folder; its version is not checked.
    if (!std::filesystem::exists(OracleDirectory() + "/node_modules/mdb-reader")) {
        throw std::runtime_error("mdb-reader not installed: run npm install --prefix tests/oracle");
    }
}
