// SPDX-License-Identifier: GPL-3.0-or-later
// The property blob Access keeps for a table in MSysObjects.LvProp. We write only what a
// reader needs: each calculated column's ResultType and Expression.
#pragma once

#include <string>

#include "access_database.h"

namespace accesswriter {

// The blob for `table`; empty when it has no calculated column.
std::string TablePropertyBlob(const Table& table);

}  // namespace accesswriter
