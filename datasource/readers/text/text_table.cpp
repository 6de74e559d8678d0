// SPDX-License-Identifier: GPL-3.0-or-later
#include "readers/text/text_table.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/encoding/code_page_text.h"
#include "core/faults.h"
#include "core/snapshot_builder.h"
#include "display/value_text.h"
#include "readers/text/character_set.h"
#include "readers/text/decoded_text.h"
#include "readers/text/record_splitter.h"
#include "readers/text/text_bytes.h"
#include "readers/text/text_pieces.h"
#include "readers/text/typed_value.h"

namespace velmora::text {
namespace {

// Read a megabyte at a time: large enough that reads cost nothing, small enough to stay in
// the cache while it is split.
constexpr std::size_t kBlock = 1 << 20;
// Jet looks at this many records to size a table it has no description of.
constexpr std::size_t kRecordsScanned = 25;

constexpr Naming kCannotRead{"无法读取 ", "："};

// Records one after another from the decoded text, which is read a block at a time: a record
// that goes on past the block makes the reader append more, at least as much again as it
// holds, so that even a record as large as the file is split a bounded number of times.
class RecordReader {
public:
  RecordReader(DecodedText& text, RecordSplitter& splitter) : source_(text), splitter_(splitter) {}

  bool Next() {
    for (;;) {
      switch (splitter_.Next(text_, position_, ended_)) {
        case Split::Record: return true;
        case Split::End: return false;
        case Split::NeedMore: Refill(); break;
      }
    }
  }
  std::string_view Text() const { return text_; }
  // The decoded text from the next record on, as far as it is held, and where in the whole
  // decoded text that record begins.
  std::string_view Rest() const { return std::string_view(text_).substr(position_); }
  std::uint64_t Offset() const { return erased_ + position_; }
  // While held, the records read stay in the buffer so that Rewind can go back to the first.
  void Hold() { held_ = true; }
  void Rewind() {
    held_ = false;
    position_ = 0;
  }
  // Drops the next `count` bytes of text, which end where a record does.
  void Drop(std::uint64_t count) {
    const std::uint64_t to = Offset() + count;
    while (erased_ + text_.size() < to && !ended_) {
      erased_ += text_.size();
      text_.clear();
      if (!source_.Append(text_, kBlock)) ended_ = true;
    }
    position_ = static_cast<std::size_t>(std::min<std::uint64_t>(to - erased_, text_.size()));
  }

private:
  void Refill() {
    if (!held_) {
      text_.erase(0, position_);
      erased_ += position_;
      position_ = 0;
    }
    const std::size_t pending = text_.size() - position_;
    if (!source_.Append(text_, std::max(kBlock, pending))) ended_ = true;
  }

  DecodedText& source_;
  RecordSplitter& splitter_;
  std::string text_;
  std::size_t position_ = 0;
  std::uint64_t erased_ = 0;  // decoded bytes dropped from the front of text_
  bool ended_ = false;
  bool held_ = false;
};

// Values of a code page other than UTF-8 cut by bytes are decoded one by one.
class ValueDecoder {
public:
  explicit ValueDecoder(std::optional<std::uint32_t> codePage) {
    if (codePage) decoder_ = std::make_unique<CodePageText>(*codePage);
  }
  std::string_view operator()(std::string_view value) {
    if (!decoder_) return value;
    decoded_.clear();
    decoder_->Append(decoded_, value);
    return decoded_;
  }

private:
  std::unique_ptr<CodePageText> decoder_;
  std::string decoded_;
};

// A record's values: the text as it stands, or the type schema.ini gives its column; a
// record with fewer values has the rest empty. One for each thread that reads them.
class RecordValues {
public:
  RecordValues(const TextFormat& format, std::size_t columns) : columns_(columns), typed_(columns) {
    for (std::size_t i = 0; i < format.columns.size(); ++i) {
      if (format.columns[i].type != ColumnType::Text) {
        typed_[i] = std::make_unique<TypedValue>(format.columns[i].type, format.dateTimeFormat, format.decimalSymbol);
      }
    }
  }

  // Hands each value of the record to `take`, in column order.
  template <class Take>
  void Read(std::string_view all, std::span<const FieldSpan> fields, ValueDecoder& decode, const Take& take) {
    for (std::size_t i = 0; i < columns_; ++i) {
      if (i >= fields.size()) {
        value_.kind = ValueKind::Null;
      } else if (const std::string_view text = decode(FieldText(all, fields[i], scratch_)); typed_[i]) {
        typed_[i]->Read(text, value_);
      } else {
        value_.kind = ValueKind::Text;
        value_.bytes = text;
      }
      take(value_);
    }
  }

private:
  std::size_t columns_;
  std::vector<std::unique_ptr<TypedValue>> typed_;
  std::string scratch_;
  Value value_;
};

// Each record's values into the table's row. Where the table keeps values as their text, the
// workers of a reading in pieces write them so, into the rows of their pieces.
class RowWriter : public RowTaker {
public:
  RowWriter(const TextFormat& format, std::size_t columns, ValueDecoder& decode, SnapshotBuilder& rows)
      : format_(format), columns_(columns), decode_(decode), rows_(rows), dates_(rows.TextDates()),
        values_(format, columns) {}

  void TakeRecord(std::string_view all, std::span<const FieldSpan> fields) override {
    values_.Read(all, fields, decode_, [this](const Value& value) { rows_.AppendValue(value); });
    rows_.EndRow();
  }

  RowTaker* Rows() override { return dates_ != nullptr ? this : nullptr; }

  void PrepareWorkers(std::size_t workers) override {
    while (workers_.size() < workers) workers_.push_back(std::make_unique<Worker>(format_, columns_));
  }

  void WriteRow(std::size_t worker, std::string_view all, std::span<const FieldSpan> fields,
                RowBlock& block) override {
    Worker& own = *workers_[worker];
    own.values.Read(all, fields, own.decode,
                    [&](const Value& value) { block.AddCell(ValueText(value, *dates_, own.scratch)); });
    block.EndRow();
  }

  void TakeRows(const RowBlock& block, std::size_t firstRow) override { rows_.AppendRows(block, firstRow); }

private:
  // A worker's own: its typed values hold their parsers' scratch. Only texts that are not
  // decoded value by value are read in pieces.
  struct Worker {
    Worker(const TextFormat& format, std::size_t columns) : values(format, columns) {}
    RecordValues values;
    ValueDecoder decode{std::nullopt};
    std::string scratch;
  };

  const TextFormat& format_;
  std::size_t columns_;
  ValueDecoder& decode_;
  SnapshotBuilder& rows_;
  // The dates of a table that keeps values as their text; null for one that keeps values.
  const DateTimeText* const dates_;
  RecordValues values_;
  std::vector<std::unique_ptr<Worker>> workers_;
};

// Reads and drops the next `count` bytes; whether any of them was not ASCII.
bool SkipBytes(TextBytes& bytes, std::uint64_t count) {
  std::string block(std::min<std::uint64_t>(count, kBlock), '\0');
  bool nonAscii = false;
  while (count != 0) {
    const std::size_t got = bytes.Read(block.data(), std::min<std::uint64_t>(count, block.size()));
    if (got == 0) break;
    nonAscii |= std::any_of(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got),
                            [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    count -= got;
  }
  return nonAscii;
}

std::unique_ptr<RecordSplitter> MakeSplitter(const TextFormat& format, bool countCharacters) {
  if (format.layout == TextFormat::Layout::Delimited) {
    return std::make_unique<DelimitedSplitter>(format.delimiter, kMaxColumns);
  }
  std::vector<std::size_t> widths;
  for (const ColumnSpec& column : format.columns) widths.push_back(column.width);
  return std::make_unique<FixedWidthSplitter>(std::move(widths), countCharacters);
}

void CheckFixedWidths(const TextFormat& format, const std::string& file) {
  const bool complete = !format.columns.empty() && std::all_of(format.columns.begin(), format.columns.end(),
                                                               [](const ColumnSpec& c) { return c.width != 0; });
  if (format.layout == TextFormat::Layout::FixedLength && !complete) {
    throw std::runtime_error("'" + file + "' 是定长格式，但 schema.ini 没有给出每一列的宽度 (ColN=名称 类型 Width 宽度)");
  }
}

void CheckCodePage(std::uint32_t codePage, const std::string& file) {
  try {
    CodePageText probe(codePage);
  } catch (const std::runtime_error& error) {
    throw UnsupportedFile(FileFault::Whole{}, kCannotRead.Of(file, error.what()));
  }
}

}  // namespace

void ReadTextTable(TextBytes& bytes, const TextFormat& format, SnapshotBuilder& out) {
  const std::string& file = bytes.DisplayName();
  CheckFixedWidths(format, file);
  const bool fixed = format.layout == TextFormat::Layout::FixedLength;
  TextEncoding encoding = FindTextEncoding(bytes, format.codePage);
  // Fixed widths count differently in UTF-8 and in ANSI: settle that before reading.
  if (fixed) encoding = SettledEncoding(bytes, encoding);
  CheckCodePage(encoding.codePage, file);
  const bool unicode = IsUnicode(encoding.codePage);
  // Fixed widths in an ANSI code page count bytes, as the programs that write such files lay
  // them out (a Chinese character two places); in Unicode files they count characters.
  DecodedText text(bytes, encoding, /*decode=*/!fixed || unicode);
  ValueDecoder decode(fixed && !unicode ? std::optional(encoding.codePage) : std::nullopt);
  const std::unique_ptr<RecordSplitter> splitter = MakeSplitter(format, unicode);
  RecordReader records(text, *splitter);
  std::string scratch;

  // The columns, and the names proposed for them: the provider makes field names of them.
  std::vector<std::string> names;
  if (!format.columns.empty()) {
    for (const ColumnSpec& column : format.columns) names.push_back(column.name);
    if (format.header) records.Next();
  } else {
    records.Hold();
    std::size_t width = 0;
    for (std::size_t scanned = 0; scanned <= kRecordsScanned && records.Next(); ++scanned) {
      if (scanned == 0 && format.header) {
        for (const FieldSpan& field : splitter->Fields()) names.emplace_back(decode(FieldText(records.Text(), field, scratch)));
      }
      width = std::max(width, splitter->ValueCount());
    }
    if (width > kMaxColumns) {
      throw UnsupportedFile(FileFault::Whole{}, kCannotRead.Of(file, "有 " + std::to_string(width) + " 列，文本表最多 " +
                                                                         std::to_string(kMaxColumns) + " 列"));
    }
    records.Rewind();
    if (format.header) records.Next();
    names.resize(std::max<std::size_t>(width, 1));
  }
  const std::size_t columns = names.size();
  for (std::string& name : names) out.AddColumn(std::move(name));
  SnapshotBuilder& rows = out.Rows();

  RowWriter writer(format, columns, decode, rows);
  if (fixed || bytes.Remaining() < kTextPiecesFrom) {
    while (records.Next()) writer.TakeRecord(records.Text(), splitter->Fields());
    return;
  }
  // A large text is split in pieces on worker threads, in the code page it is read in by
  // now. Where they stop short of the end, the rest is read as one stream from the first
  // record not handed over, in the same encoding as a reading from the start would be by then.
  const auto inPieces = [&](PiecesStart start, std::uint32_t codePage) {
    return TakeRecordsInPieces(start, bytes, codePage, format.delimiter, columns, writer);
  };
  const auto readOn = [&](TextEncoding rest, std::uint64_t handed) {
    DecodedText restText(bytes, rest);
    RecordReader restRecords(restText, *splitter);
    restRecords.Drop(handed);
    while (restRecords.Next()) writer.TakeRecord(restRecords.Text(), splitter->Fields());
  };
  const auto backTo = [&](std::uint64_t offset) {
    bytes.Rewind();
    return SkipBytes(bytes, offset);
  };
  if (text.Verbatim()) {
    PiecesTaken taken = inPieces({records.Rest(), {}}, kUtf8);
    if (taken.whole) return;
    // UTF-8 as it stands: the text handed over is the bytes after the mark.
    const std::uint64_t stop = records.Offset() + taken.handed;
    backTo(encoding.markLength);
    const bool ascii = !SkipBytes(bytes, stop);
    if (!encoding.guessed || !ascii) return readOn({kUtf8, 0, false}, 0);
    // Guessed, all before ASCII (and no mark): where the text turns to ANSI, it reads the same
    // in ANSI from the first record not handed over.
    const bool turns = DecodedText::TurnsToChineseAnsi(bytes);
    backTo(stop);
    if (!turns) return readOn({kUtf8, 0, true}, 0);
    taken = inPieces({}, kChineseAnsi);
    if (taken.whole) return;
    backTo(stop);
    return readOn({kChineseAnsi, 0, false}, taken.handed);
  }
  if (CutsAtLineFeeds(text.CodePage())) {
    const PiecesTaken taken = inPieces({records.Rest(), text.Undecoded()}, text.CodePage());
    if (taken.whole) return;
    bytes.Rewind();
    return readOn(encoding, records.Offset() + taken.handed);
  }
  while (records.Next()) writer.TakeRecord(records.Text(), splitter->Fields());
}

}  // namespace velmora::text
