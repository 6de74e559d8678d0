#pragma once

#include <cstdint>
#include <functional>

#include "listing_options.h"
#include "page_text.h"
#include "record_source.h"

namespace velmora {

// Called with the zero-based index of each record before it is written.
using ListingProgress = std::function<void(std::int64_t recordIndex)>;

// Builds the whole page text: CR LF line ends, no line end after the final "</HTML>".
// Errors of the record source pass through untouched.
PageText BuildListing(const ListingOptions& options, RecordSource& records,
                      const ListingProgress& progress);

}  // namespace velmora
