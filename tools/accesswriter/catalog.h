// SPDX-License-Identifier: GPL-3.0-or-later
// MSysObjects, the catalog every reader starts from: one row per container, table, saved
// query and linked table. Its definition is always on page 2.
#pragma once

#include <cstdint>
#include <vector>

#include "access_database.h"

namespace accesswriter {

inline constexpr std::uint32_t kCatalogPage = 2;

// `tablePages[i]` is the definition page of database.tables[i].
Table BuildCatalog(const Database& database, const std::vector<std::uint32_t>& tablePages);

}  // namespace accesswriter
