#include "html_escape.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <cstring>

namespace velmora {
namespace {

constexpr std::size_t kLongestReference = 6;  // "&quot;"
// Input taken per step, so the room reserved for the worst case stays small even for a
// value of many megabytes.
constexpr std::size_t kStep = 4096;

// The character reference for each byte that needs one; empty for the rest.
constexpr std::array<std::string_view, 256> kReferences = [] {
  std::array<std::string_view, 256> references{};
  references['&'] = "&amp;";
  references['<'] = "&lt;";
  references['>'] = "&gt;";
  references['"'] = "&quot;";
  return references;
}();

}  // namespace

void AppendHtmlEscaped(PageText& out, std::string_view text) {
  // One pass that copies as it scans: most values need nothing, and a second pass to find
  // the first special character would cost as much as the copy itself. The plain stretches
  // between special characters go over in one copy each, which measured faster than a
  // character-by-character switch on the short values tables mostly hold.
  while (!text.empty()) {
    const std::string_view part = text.substr(0, std::min(text.size(), kStep));
    text.remove_prefix(part.size());
    char* const start = out.Reserve(part.size() * kLongestReference);
    char* write = start;
    std::size_t plain = 0;  // start of the stretch not yet copied
    for (std::size_t i = 0; i < part.size(); ++i) {
      const std::string_view reference = kReferences[static_cast<unsigned char>(part[i])];
      if (reference.empty()) continue;
      std::memcpy(write, part.data() + plain, i - plain);
      write += i - plain;
      std::memcpy(write, reference.data(), reference.size());
      write += reference.size();
      plain = i + 1;
    }
    std::memcpy(write, part.data() + plain, part.size() - plain);
    write += part.size() - plain;
    out.Commit(static_cast<std::size_t>(write - start));
  }
}

}  // namespace velmora
