// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture_set.h"
#include "page_encryption.h"

namespace accesswriter {

// Turns each fixture of FixtureSet into an Ace database under the given scheme, swapping the
// extension for the scheme's name plus .accdb and adding kEncryptedFixturePassword where no
// password is set.
std::vector<Fixture> EncryptedFixtureSet(Encryption scheme) {
    std::vector<Fixture> set = FixtureSet();
    for (Fixture& fixture : set) {
        fixture.fileName = fixture.fileName.substr(0, fixture.fileName.find('.')) + "." + EncryptionName(scheme) + ".accdb";
        fixture.database.format = FileFormat::Ace;
        fixture.database.encryption = scheme;
        if (fixture.database.password.empty()) fixture.database.password = kEncryptedFixturePassword;
    }
    return set;
}

}  // namespace accesswriter
