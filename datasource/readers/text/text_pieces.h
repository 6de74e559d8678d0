// SPDX-License-Identifier: GPL-3.0-or-later
// The records of a large delimited text, UTF-8 or an ANSI code page, split on worker threads and handed over in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/row_block.h"
#include "readers/text/record_splitter.h"

namespace velmora::text {

class TextBytes;

class RowTaker;

// Receives the records in file order, on the calling thread. `fields` are spans of `text`,
// at most the columns asked for; a view valid only during the call.
class RecordTaker {
public:
  virtual ~RecordTaker() = default;
  virtual void TakeRecord(std::string_view text, std::span<const FieldSpan> fields) = 0;
  // The same taker where its records may be written as rows on the workers instead; null
  // where each must come to TakeRecord.
  virtual RowTaker* Rows() { return nullptr; }
};

// A taker of records that the workers may write as rows, each into the block of its piece,
// to be taken a block at a time: making the table's rows, after splitting the most of a
// reading's work, is then shared by the workers instead of done cell by cell on one thread.
// What is taken is what TakeRecord would have made of the same records.
class RowTaker : public RecordTaker {
public:
  // On the calling thread, before the workers start.
  virtual void PrepareWorkers(std::size_t workers) = 0;
  // Worker `worker`: the record's row appended to `block`.
  virtual void WriteRow(std::size_t worker, std::string_view text, std::span<const FieldSpan> fields,
                        RowBlock& block) = 0;
  // The calling thread, in order: the rows of `block` from `firstRow` on.
  virtual void TakeRows(const RowBlock& block, std::size_t firstRow) = 0;
};

// Below this many bytes a text is read on one thread: the threads would cost more than they save.
inline constexpr std::uint64_t kTextPiecesFrom = 4 << 20;
// The bytes of a piece, cut after a line feed. Large enough that a piece costs far more than
// its hand-off, small enough that the pieces in the slots, with their values' spans (about
// three times the piece's bytes), add little to the table being read.
inline constexpr std::size_t kTextPieceBytes = 128 << 10;

struct PiecesTaken {
  bool whole = false;        // every record up to the text's end was handed over
  std::uint64_t handed = 0;  // the bytes of text from `head`'s first one handed over as whole records
};

// Where a reading in pieces begins: `head`, text already decoded, from the start of a record
// on; then `undecoded`, bytes read past it in the text's code page; then what `bytes` holds.
// In UTF-8 the text is the bytes as they stand.
struct PiecesStart {
  std::string_view head;
  std::string_view undecoded;
};

// Hands the records of a delimited text to `taker`, as DelimitedSplitter splits it. The bytes
// are cut into pieces after line feeds; on a worker thread each piece becomes text and is
// split as if a record began with it. Where that was not so (a quoted value holds the line
// break the cut fell after), the records from the unfinished one on are split again on the
// calling thread with the pieces that follow, until a piece ends where a record does.
// `codePage` kUtf8: each piece is checked as UTF-8 and split as it stands (a byte 0x0A is a
// line feed in UTF-8 whatever surrounds it). Any other, one that CutsAtLineFeeds: each piece
// is decoded by the worker's own decoder, which gives the text one decoder gives the whole.
// Not whole where the bytes are not UTF-8 (the caller's reading as one stream decides what
// they are, as it would have from the start), where a line or a record runs on for 16 MiB,
// or where reading fails: the caller reads on as one stream from `handed` bytes of text past
// head's start, and meets and reports the fault there.
PiecesTaken TakeRecordsInPieces(PiecesStart start, TextBytes& bytes, std::uint32_t codePage, char delimiter,
                                std::size_t columns, RecordTaker& taker, std::size_t pieceBytes = kTextPieceBytes);

}  // namespace velmora::text
