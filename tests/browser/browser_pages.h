// SPDX-License-Identifier: GPL-3.0-or-later
// The pages the browser test serves, made over the window's road: our writer's database,
// opened by a connection and a data set as the window opens them, laid out by the generator
// in HTML format.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "listing_options.h"

struct BrowserPage {
  std::string fileName;
  velmora::ListingStyle style;
  // The shown fields' values of each record, taken from the database description (a null as
  // the empty text a null shows as).
  std::vector<std::vector<std::string>> records;
};

// Writes the database and every page into `folder`. Throws what the writer, the data set or
// the generator throws.
std::vector<BrowserPage> WriteBrowserPages(const std::filesystem::path& folder);
