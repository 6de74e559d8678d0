#include "html_escape.h"

namespace velmora {
namespace {

std::string_view Reference(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return {};
  }
}

bool NeedsEscape(char c) { return c == '&' || c == '<' || c == '>' || c == '"'; }

}  // namespace

void AppendHtmlEscaped(PageText& out, std::string_view text) {
  // Most values need nothing: copy plain runs whole.
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!NeedsEscape(text[i])) continue;
    out.Append(text.substr(runStart, i - runStart));
    out.Append(Reference(text[i]));
    runStart = i + 1;
  }
  out.Append(text.substr(runStart));
}

}  // namespace velmora
