// SPDX-License-Identifier: GPL-3.0-or-later
// access-write: writes Access database files for tests, the sample and benchmarks.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "access_database.h"
#include "bench_databases.h"
#include "description_file.h"
#include "fixture_set.h"
#include "page_encryption.h"

namespace {

// Takes exactly two arguments, a mode or description path and a target, and turns them into one
// database file or a directory of fixtures. main checks the count and converts exceptions to an
// exit status, while Run picks the source of the Database and hands it to WriteAccessDatabase.
// Status 0 means written, 1 a failure reported on stderr, and 2 a wrong command line.
constexpr const char* kUsage =
    "usage: access-write DESCRIPTION OUT.mdb     write the database a description file gives\n"
    "       access-write --fixtures DIR           write the test fixture databases into DIR\n"
    "       access-write --bench-1m OUT.mdb       1,000,000 rows x 5 columns\n"
    "       access-write --bench-100k OUT.mdb     100,000 rows x 20 columns\n";

int Run(std::string_view option, const std::string& target) {
    if (option == "--fixtures") {
        std::vector<accesswriter::Fixture> fixtures = accesswriter::FixtureSet();
        for (accesswriter::Encryption scheme : accesswriter::kEncryptionSchemes) {
            // Fixtures are moved out of the temporary set, which lives until the loop ends. The
            // whole list is built before the first file is written, so an error while building it
            // leaves the directory untouched.
            for (accesswriter::Fixture& fixture : accesswriter::EncryptedFixtureSet(scheme)) fixtures.push_back(std::move(fixture));
        }
        for (const accesswriter::Fixture& fixture : fixtures) {
            accesswriter::WriteAccessDatabase(fixture.database, target + "/" + fixture.fileName);
        }
        return 0;
    }
    if (option == "--bench-1m") {
        accesswriter::WriteAccessDatabase(accesswriter::BenchmarkMillionRows(), target);
        return 0;
    }
    if (option == "--bench-100k") {
        accesswriter::WriteAccessDatabase(accesswriter::BenchmarkWideRows(), target);
        return 0;
    }
    // This has to follow the known options and precede the file case, so a mistyped option is not
    // opened as a description. A description whose name begins with two dashes needs a path such
    // as ./--name.
    if (option.starts_with("--")) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::ifstream in{std::string(option)};
    if (!in) throw std::runtime_error("cannot read " + std::string(option));
    accesswriter::WriteAccessDatabase(accesswriter::ParseDescription(in), target);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        return Run(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "access-write: %s\n", error.what());
        return 1;
    }
}
