#include "html_escape.h"

#include <algorithm>
#include <cstring>

namespace velmora {
namespace {

constexpr std::size_t kLongestReference = 6;  // "&quot;"
// Input taken per step, so the room reserved for the worst case stays small even for a
// value of many megabytes.
constexpr std::size_t kStep = 4096;

}  // namespace

void AppendHtmlEscaped(PageText& out, std::string_view text) {
  // One pass that copies as it scans: most values need nothing, and a second pass to find
  // the first special character would cost as much as the copy itself.
  while (!text.empty()) {
    const std::string_view part = text.substr(0, std::min(text.size(), kStep));
    text.remove_prefix(part.size());
    char* const start = out.Reserve(part.size() * kLongestReference);
    char* write = start;
    for (const char c : part) {
      switch (c) {
        case '&': std::memcpy(write, "&amp;", 5); write += 5; break;
        case '<': std::memcpy(write, "&lt;", 4); write += 4; break;
        case '>': std::memcpy(write, "&gt;", 4); write += 4; break;
        case '"': std::memcpy(write, "&quot;", 6); write += 6; break;
        default: *write++ = c;
      }
    }
    out.Commit(static_cast<std::size_t>(write - start));
  }
}

}  // namespace velmora
