// SPDX-License-Identifier: GPL-3.0-or-later
// Page 0: engine name, file generation, code page, sort order, creation date and the
// database password, the settings part hidden under the fixed RC4 key as Access does.
#pragma once

#include <cstdint>
#include <vector>

#include "access_database.h"
#include "jet_format.h"
#include "page_encryption.h"

namespace accesswriter {

// The creation date every file carries, so the same description gives the same bytes.
inline constexpr double kCreationDate = 45292.0;  // 2024-01-01

// `encryption` (may be null) puts its key and info in the header; the password is then the
// key's and not stored.
std::vector<std::uint8_t> BuildHeaderPage(const JetFormat& format, const Database& database,
                                          const PageEncryption* encryption);

}  // namespace accesswriter
