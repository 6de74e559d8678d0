#pragma once

#include <string_view>

#include "page_text.h"

namespace velmora {

// Appends text for use between the quotes of a VBScript string literal: a quote inside is
// written twice, so the text cannot end the literal early.
void AppendVbsStringContent(PageText& out, std::string_view text);

}  // namespace velmora
