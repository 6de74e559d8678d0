#include "html_escape.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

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

constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;

// The top bit set in each byte of `word` that is zero, and nowhere else (exact: no carry from
// one byte into the next, so a UTF-8 byte is never taken for a markup character).
std::uint64_t ZeroBytes(std::uint64_t word) { return ~(((word & kLowBits) + kLowBits) | word | kLowBits); }

// The top bit set in each byte of `word` that is &, <, > or ". Setting one bit makes two of
// them equal: '<' | 2 == '>' | 2 and '"' | 4 == '&' | 4, and no other byte meets either.
std::uint64_t MarkupBytes(std::uint64_t word) {
  return ZeroBytes((word | 2 * kEveryByte) ^ ('>' * kEveryByte)) |
         ZeroBytes((word | 4 * kEveryByte) ^ ('&' * kEveryByte));
}

// Up to 8 bytes as they lie in memory, zero-filled: a zero byte is no markup character.
std::uint64_t LoadWord(const char* bytes, std::size_t count) {
  std::uint64_t word = 0;
  if (count == 8) {
    std::memcpy(&word, bytes, 8);  // one load, where a copy of any length is a call
  } else {
    std::memcpy(&word, bytes, count);
  }
  return word;
}

// Where the first of the word's bytes in memory order has its top bit.
std::size_t FirstMarkedByte(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::big) {
    return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
  } else {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  }
}

}  // namespace

void AppendHtmlEscaped(PageText& out, std::string_view text) {
  // One pass that copies as it scans, eight bytes at a time: most values need nothing, and a
  // second pass to find the first special character would cost as much as the copy itself.
  while (!text.empty()) {
    const std::string_view part = text.substr(0, std::min(text.size(), kStep));
    text.remove_prefix(part.size());
    // Room for a whole word past the worst case: each word is stored whole and only its
    // plain bytes counted.
    char* const start = out.Reserve(part.size() * kLongestReference + sizeof(std::uint64_t));
    char* write = start;
    std::size_t i = 0;
    while (i < part.size()) {
      const std::size_t count = std::min<std::size_t>(8, part.size() - i);
      const std::uint64_t word = LoadWord(part.data() + i, count);
      const std::uint64_t markup = MarkupBytes(word);
      std::memcpy(write, &word, sizeof word);
      // Plain bytes up to the first markup character (or the word's end) go over at once.
      const std::size_t plain = markup == 0 ? count : FirstMarkedByte(markup);
      write += plain;
      i += plain;
      if (plain == count) continue;
      const std::string_view reference = kReferences[static_cast<unsigned char>(part[i])];
      std::memcpy(write, reference.data(), reference.size());
      write += reference.size();
      ++i;
    }
    out.Commit(static_cast<std::size_t>(write - start));
  }
}

}  // namespace velmora
