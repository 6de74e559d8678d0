// SPDX-License-Identifier: GPL-3.0-or-later
#include "vbscript_literal.h"

namespace velmora {

void AppendVbsStringContent(PageText& out, std::string_view text) {
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      out.Append(text.substr(runStart, i + 1 - runStart));
      out.Append('"');
      runStart = i + 1;
    } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '>') {
      out.Append(text.substr(runStart, i + 1 - runStart));
      out.Append("\" & \"");
      runStart = i + 1;
    }
  }
  out.Append(text.substr(runStart));
}

}  // namespace velmora
