// SPDX-License-Identifier: GPL-3.0-or-later
// A table's page usage map, the list readers follow to find its data pages: a bitmap kept
// in the map row while the pages lie close together, otherwise (the reference form) a list
// of map pages each covering a fixed run of the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "page_file.h"

namespace accesswriter {

// Returns the map row for `pages` (ascending); writes any map pages it needs.
std::string BuildUsageMap(PageFile& file, const JetFormat& format, const std::vector<std::uint32_t>& pages);

}  // namespace accesswriter
