// SPDX-License-Identifier: GPL-3.0-or-later
// access-write as the build and the benchmarks call it: exit status, the reason on standard
// error, and no output file when it fails.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Starts access-write as a separate process through the shell and collects how it ended.
// RunCommand sends standard error to a file and reads it back into an Outcome. The test first
// writes one good and one bad description into a directory of its own, then runs a table of
// command lines that share one output path.
struct Outcome {
    int status = -1;
    std::string errors;
};

Outcome RunCommand(const std::string& arguments, const std::filesystem::path& errorFile) {
    const std::string command = std::string("'") + ACCESS_WRITE_COMMAND + "' " + arguments + " 2>'" + errorFile.string() + "'";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    // std::system returns a wait status, not the exit code. A command that did not exit normally,
    // for example one ended by a signal, counts as -1.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errorFile);
    // With a zero byte as the delimiter, getline takes the whole file, newlines included.
    std::getline(in, outcome.errors, '\0');
    return outcome;
}

TEST(AccessWriteCommand, ReportsFaultsAndWritesNothing) {
    const auto directory = std::filesystem::temp_directory_path() / ("access-write-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    const auto description = directory / "bad.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // command reads it. 300 does not fit a Byte, whose largest value is 255; the good file has
    // 200.
    std::ofstream(description) << "table\tT\ncolumn\tN\tByte\nrow\t300\n";
    const auto good = directory / "good.txt";
    std::ofstream(good) << "table\tT\ncolumn\tN\tByte\nrow\t200\n";
    const std::string out = (directory / "out.mdb").string();
    struct Case {
        std::string arguments;
        int status;
        const char* message;  // on standard error
        bool writes;
    };
    // Status 1 is for input that cannot be used, 2 for a wrong command line.
    const Case cases[] = {
        {"'" + good.string() + "' '" + out + "'", 0, "", true},
        {"'" + description.string() + "' '" + out + "'", 1, "access-write: value \"300\" for column N: out of range", false},
        {"'" + (directory / "missing.txt").string() + "' '" + out + "'", 1, "cannot read", false},
        {"--no-such-option '" + out + "'", 2, "usage: access-write", false},
        {"'" + good.string() + "'", 2, "usage: access-write", false},
    };
    for (const Case& c : cases) {
        // Without this the file written by the first case would still be there and the failing
        // cases would seem to have written it.
        std::filesystem::remove(out);
        const Outcome outcome = RunCommand(c.arguments, directory / "errors.txt");
        EXPECT_EQ(outcome.status, c.status) << c.arguments;
        // The message only has to occur somewhere in the output. An empty one is found in any
        // text, so the first case does not check standard error.
        EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << c.arguments << ": " << outcome.errors;
        EXPECT_EQ(std::filesystem::exists(out), c.writes) << c.arguments;
    }
    std::filesystem::remove_all(directory);
}

}  // namespace
