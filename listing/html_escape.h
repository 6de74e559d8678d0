// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "page_text.h"

namespace velmora {

// Appends text with &, <, > and " replaced by their character references, so a value can
// neither break the page's markup nor inject script into it. Line breaks stay as they are.
void AppendHtmlEscaped(PageText& out, std::string_view text);

}  // namespace velmora
