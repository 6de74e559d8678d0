// The fixture databases the tests of every Access reader use: small files, one concern
// each, listed with what they hold in README.md.
#pragma once

#include <string>
#include <vector>

#include "access_database.h"

namespace accesswriter {

struct Fixture {
    std::string fileName;
    Database database;
};

std::vector<Fixture> FixtureSet();

}  // namespace accesswriter
