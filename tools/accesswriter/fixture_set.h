// SPDX-License-Identifier: GPL-3.0-or-later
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

// The password of encrypted fixtures whose database sets none: not ASCII, so its UTF-16
// form matters, and within Access's 20 characters.
inline constexpr const char* kEncryptedFixturePassword = "Velmora 密码 1";

// Every fixture of FixtureSet() as an Ace file encrypted under `scheme`, named
// "<fixture>.<scheme>.accdb".
std::vector<Fixture> EncryptedFixtureSet(Encryption scheme);

}  // namespace accesswriter
