// SPDX-License-Identifier: GPL-3.0-or-later
// The stored form of a calculated column's cell: the result as Access keeps it, between 16
// bytes and its length in front and 3 bytes behind.
#pragma once

#include <string>
#include <string_view>

#include "access_database.h"
#include "text_encoder.h"

namespace accesswriter {

// Replaces `out` with the wrapped result `text` of `column` (which has a calculation).
// Throws std::runtime_error naming the value when it does not fit the result type.
void EncodeCalculatedValue(const Column& column, std::string_view text, TextEncoder& encoder, std::string& out);

}  // namespace accesswriter
