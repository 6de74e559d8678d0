// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: any bytes as a delimited text split in pieces on worker threads, checked
// against one stream of the same bytes. The first byte picks the piece size (1 to 64 bytes,
// so that quotes, line ends and characters fall across the cuts) and how the reading begins;
// the second the delimiter and the encoding: UTF-8 (checked, a given number of bytes held
// already), or GB18030 or Big5 (each piece decoded on its own; the first line, decoded, and
// some bytes after it held already). Whole: the records must be those of one stream's text.
// Stopped short (bytes that are not UTF-8): the records handed over must be one stream's of
// the text before `handed`, and with one stream's of the text from there make the whole
// text's. Anything else stops the fuzzer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "readers/text/character_set.h"
#include "readers/text/decoded_text.h"
#include "readers/text/record_splitter.h"
#include "readers/text/text_bytes.h"
#include "readers/text/text_pieces.h"
namespace {

using velmora::text::FieldSpan;
using Records = std::vector<std::vector<std::string>>;

constexpr std::size_t kColumns = 6;

class Collected : public velmora::text::RecordTaker {
public:
  void TakeRecord(std::string_view text, std::span<const FieldSpan> fields) override {
    auto& record = records.emplace_back();
    for (const FieldSpan& field : fields) record.emplace_back(velmora::text::FieldText(text, field, scratch_));
  }
  Records records;

private:
  std::string scratch_;
};

Records OneStream(std::string_view text, char delimiter) {
  velmora::text::DelimitedSplitter splitter(delimiter, kColumns);
  Collected out;
  std::size_t position = 0;
  while (splitter.Next(text, position, true) == velmora::text::Split::Record) out.TakeRecord(text, splitter.Fields());
  return out.records;
}

// The text one stream reads from `bytes` in `codePage`, a few bytes a block.
std::string StreamText(std::string_view bytes, std::uint32_t codePage) {
  velmora::text::TextBytes file = velmora::text::TextBytes::InMemory(bytes, "fuzz.csv");
  velmora::text::DecodedText text(file, velmora::text::TextEncoding{codePage, 0, false});
  std::string out;
  while (text.Append(out, 16)) {
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora::text;
  if (size < 2) return 0;
  const std::size_t pieceBytes = 1 + (data[0] & 63);
  constexpr char kDelimiters[] = {',', ';', '\t', '|'};
  const char delimiter = kDelimiters[data[1] & 3];
  constexpr std::uint32_t kCodePages[] = {kUtf8, kUtf8, kChineseAnsi, 950};
  const std::uint32_t codePage = kCodePages[(data[1] >> 2) & 3];
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
  Collected pieces;
  PiecesTaken taken;
  std::string decoded;  // one stream's text, where it is not the bytes themselves
  if (codePage == kUtf8) {
    const std::string_view head = input.substr(0, std::min<std::size_t>(input.size(), data[0] >> 6));
    TextBytes bytes = TextBytes::InMemory(input.substr(head.size()), "fuzz.csv");
    taken = TakeRecordsInPieces({head, {}}, bytes, kUtf8, delimiter, kColumns, pieces, pieceBytes);
  } else {
    const std::size_t lineFeed = input.find('\n');
    const std::size_t held = (data[0] & 64) != 0 && lineFeed != std::string_view::npos ? lineFeed + 1 : 0;
    const std::string head = StreamText(input.substr(0, held), codePage);
    const std::string_view undecoded = input.substr(held, (data[0] & 128) != 0 ? 3 : 0);
    TextBytes bytes = TextBytes::InMemory(input.substr(held + undecoded.size()), "fuzz.csv");
    taken = TakeRecordsInPieces({head, undecoded}, bytes, codePage, delimiter, kColumns, pieces, pieceBytes);
    decoded = StreamText(input, codePage);
  }
  const std::string_view text = codePage == kUtf8 ? input : std::string_view(decoded);
  const Records whole = OneStream(text, delimiter);
  if (taken.whole) {
    if (pieces.records != whole) __builtin_trap();
    return 0;
  }
  if (taken.handed > text.size()) __builtin_trap();
  if (pieces.records != OneStream(text.substr(0, taken.handed), delimiter)) __builtin_trap();
  Records joined = pieces.records;
  const Records rest = OneStream(text.substr(taken.handed), delimiter);
  joined.insert(joined.end(), rest.begin(), rest.end());
  if (joined != whole) __builtin_trap();
  return 0;
}
