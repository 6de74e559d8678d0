// SPDX-License-Identifier: GPL-3.0-or-later
#include "readers/text/text_pieces.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/encoding/code_page_text.h"
#include "core/encoding/utf8.h"
#include "core/piece_pipeline.h"
#include "readers/text/character_set.h"
#include "readers/text/decoded_text.h"
#include "readers/text/text_bytes.h"

namespace velmora::text {
namespace {

// A line of this many bytes, or a record of as many that goes on past its piece: the rest
// is read as one stream, which splits a record of any length a bounded number of times.
constexpr std::size_t kMaxRunBytes = 16 << 20;

// A piece's values and records are given room for values of this many bytes and records of
// this many; more of them grow it.
constexpr std::size_t kCommonFieldBytes = 8;
constexpr std::size_t kCommonRecordBytes = 32;
// A piece decoded from an ANSI code page is given room for this many bytes of text a byte
// (Chinese characters take two bytes in GBK and three in UTF-8, Cyrillic one and two) and for
// what its decoder asks for besides.
constexpr std::size_t kCommonDecodedGrowth = 2;

class TextPieceJob : public PieceJob {
public:
  TextPieceJob(PiecesStart start, TextBytes& bytes, std::uint32_t codePage, char delimiter, std::size_t columns,
               RecordTaker& taker, std::size_t workers, std::size_t pieceBytes)
      : bytes_(bytes), taker_(taker), rows_(taker.Rows()), pieceBytes_(std::max<std::size_t>(pieceBytes, 1)),
        takerSplitter_(delimiter, columns) {
    // UTF-8 text is its bytes: the head is checked again with the first piece. Decoded text
    // is taken as a record not yet ended, split with the first piece on the calling thread.
    if (codePage == kUtf8) {
      carry_.assign(start.head).append(start.undecoded);
    } else {
      pending_.assign(start.head);
      taken_ = start.head.size();
      carry_.assign(start.undecoded);
    }
    for (std::size_t w = 0; w < workers; ++w) {
      splitters_.push_back(std::make_unique<DelimitedSplitter>(delimiter, columns));
      if (codePage != kUtf8) decoders_.push_back(std::make_unique<CodePageText>(codePage));
    }
    // Room for a piece of common records made here, on the calling thread: what the other
    // threads allocate stays resident in their malloc arenas after the run, malloc_trim or
    // not (with fifteen cores some 19 MB more beside a 54 MB table).
    for (std::size_t i = 0; i < workers + kSparePieceSlots; ++i) {
      Slot& slot = slots_[i];
      slot.bytes.reserve(2 * pieceBytes_);
      slot.stops.reserve(pieceBytes_ / kCommonRecordBytes);
      if (!decoders_.empty()) slot.decoded.reserve(kCommonDecodedGrowth * slot.bytes.capacity() + kDecodingRoom);
      // A worker keeps either the records' rows or their values' spans.
      if (rows_ != nullptr) {
        slot.rows.Reserve(2 * pieceBytes_, pieceBytes_ / kCommonFieldBytes, pieceBytes_ / kCommonRecordBytes);
      } else {
        slot.fields.reserve(pieceBytes_ / kCommonFieldBytes);
        slot.ends.reserve(pieceBytes_ / kCommonRecordBytes);
      }
    }
    if (rows_ != nullptr) rows_->PrepareWorkers(workers);
  }

  // The filling thread: the bytes after the last line feed cut at, then more, up to the next
  // line feed past about a piece's worth.
  Filled FillPiece(std::size_t s, std::size_t) override {
    Slot& slot = slots_[s];
    slot.bytes.assign(carry_);
    // Each search looks only at what was read since the one before: a long line is not
    // searched again for every piece's worth of it.
    std::size_t searched = 0;
    std::size_t cut = 0;
    bool end = false;
    for (std::size_t target = std::max(pieceBytes_, carry_.size() + 1);; target += pieceBytes_) {
      end = ReadUpTo(slot.bytes, target);
      if (end) break;
      const std::size_t at = std::string_view(slot.bytes).substr(searched).rfind('\n');
      if (at != std::string_view::npos) {
        cut = searched + at;
        break;
      }
      searched = slot.bytes.size();
      if (searched >= kMaxRunBytes) return Filled::None;
    }
    if (end) {
      carry_.clear();
    } else {
      carry_.assign(slot.bytes, cut + 1);
      slot.bytes.resize(cut + 1);
    }
    slot.last = end;
    return end ? Filled::LastPiece : Filled::Piece;
  }

  // A worker: the piece checked as UTF-8 or decoded, then split as if a record began with it.
  bool WorkPiece(std::size_t s, std::size_t, std::size_t worker) override {
    Slot& slot = slots_[s];
    slot.fields.clear();
    slot.ends.clear();
    slot.stops.clear();
    slot.rows.Clear();
    if (decoders_.empty()) {
      if (!IsUtf8(slot.bytes)) return false;
      slot.text = slot.bytes;
    } else {
      slot.decoded.clear();
      AppendDecodedLines(*decoders_[worker], slot.decoded, slot.bytes);
      slot.text = slot.decoded;
    }
    const std::string_view text = slot.text;
    RecordSplitter& splitter = *splitters_[worker];
    std::size_t position = 0;
    for (;;) {
      const Split split = splitter.Next(text, position, slot.last);
      if (split != Split::Record) break;
      if (rows_ != nullptr) {
        rows_->WriteRow(worker, text, splitter.Fields(), slot.rows);
      } else {
        slot.fields.insert(slot.fields.end(), splitter.Fields().begin(), splitter.Fields().end());
        slot.ends.push_back(slot.fields.size());
      }
      slot.stops.push_back(position);
    }
    slot.tail = position;
    return true;
  }

  // The calling thread, in order.
  bool TakePiece(std::size_t s, std::size_t) override {
    const Slot& slot = slots_[s];
    const std::string_view text = slot.text;
    taken_ += text.size();
    std::size_t record = 0;  // the first of the worker's records that the text holds as it split them
    if (!pending_.empty()) {
      // The piece began inside a record (the cut fell after a quoted line break), or comes
      // after the decoded head: its records are split again from that one's start until one
      // ends where one of the worker's ends.
      // Splitting from a record's start is the same whoever does it, so from there on the
      // worker's records are the text's.
      const std::size_t before = pending_.size();
      pending_.append(text);
      std::size_t position = 0;
      bool met = false;
      while (!met && takerSplitter_.Next(pending_, position, slot.last) == Split::Record) {
        taker_.TakeRecord(pending_, takerSplitter_.Fields());
        if (position < before) continue;
        while (record < slot.stops.size() && slot.stops[record] < position - before) ++record;
        met = record < slot.stops.size() && slot.stops[record] == position - before;
      }
      if (!met) {
        pending_.erase(0, position);
        return NoteHanded();
      }
      ++record;
      pending_.clear();
    }
    if (rows_ != nullptr) {
      rows_->TakeRows(slot.rows, record);
    } else {
      std::size_t begin = record == 0 ? 0 : slot.ends[record - 1];
      for (; record < slot.ends.size(); ++record) {
        taker_.TakeRecord(text, std::span(slot.fields).subspan(begin, slot.ends[record] - begin));
        begin = slot.ends[record];
      }
    }
    pending_.assign(text.substr(slot.tail));
    return NoteHanded();
  }

  std::uint64_t Handed() const { return handed_; }

private:

  struct Slot {
    std::string bytes;
    bool last = false;
    // The worker's: the piece's text (its bytes, or `decoded` from them), the records' values
    // one after another with where each record's values end and the byte its line end stops
    // at, and where the record begins that goes on past the piece.
    std::string decoded;
    std::string_view text;
    std::vector<FieldSpan> fields;
    std::vector<std::size_t> ends;
    std::vector<std::size_t> stops;
    // Or, for a taker of rows, the records' rows (and no values' spans).
    RowBlock rows;
    std::size_t tail = 0;
  };

  // Notes how far the records handed over reach; false when the record not yet ended has
  // grown too long to be split again with every piece.
  bool NoteHanded() {
    handed_ = taken_ - pending_.size();
    return pending_.size() < kMaxRunBytes;
  }

  // Reads until `to` holds `target` bytes; true at the text's end.
  bool ReadUpTo(std::string& to, std::size_t target) {
    std::size_t size = to.size();
    to.resize(target);
    while (size < target) {
      const std::size_t got = bytes_.Read(to.data() + size, target - size);
      if (got == 0) {
        to.resize(size);
        return true;
      }
      size += got;
    }
    return false;
  }

  TextBytes& bytes_;
  RecordTaker& taker_;
  RowTaker* const rows_;
  const std::size_t pieceBytes_;
  // The filling thread's: the bytes after the last cut.
  std::string carry_;
  std::array<Slot, kMaxPieceSlots> slots_;
  // Each worker's own: a decoder holds its converter's state while it works.
  std::vector<std::unique_ptr<DelimitedSplitter>> splitters_;
  std::vector<std::unique_ptr<CodePageText>> decoders_;
  // The calling thread's: the text of a record not yet ended, the text of the head and the
  // pieces taken, and of it the bytes handed over.
  DelimitedSplitter takerSplitter_;
  std::string pending_;
  std::uint64_t taken_ = 0;
  std::uint64_t handed_ = 0;
};

}  // namespace

PiecesTaken TakeRecordsInPieces(PiecesStart start, TextBytes& bytes, std::uint32_t codePage, char delimiter,
                                std::size_t columns, RecordTaker& taker, std::size_t pieceBytes) {
  const std::size_t workers = PieceWorkerCount();
  PiecesTaken taken;
  {
    TextPieceJob job(start, bytes, codePage, delimiter, columns, taker, workers, pieceBytes);
    taken.whole = RunPieces(job, workers);
    taken.handed = job.Handed();
  }
  // What the workers freed (the pieces' values) stays in their threads' malloc arenas, out of
  // reach of the table being read; given back, the peak is some 20 MB lower.
  malloc_trim(0);
  return taken;
}

}  // namespace velmora::text
