// SPDX-License-Identifier: GPL-3.0-or-later
#include "long_value_store.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "little_endian.h"

namespace accesswriter {

namespace {

// The top two bits of the length word say where the value is.
constexpr std::uint32_t kInline = 0x80000000;
constexpr std::uint32_t kSingleRow = 0x40000000;
constexpr std::uint32_t kChained = 0x00000000;
// Readers take the length from three bytes.
constexpr std::size_t kMaxLength = 0xFFFFFF;

// The row takes the low 8 bits and so must stay below 256, and the page must fit the upper 24.
// Page 5, row 2 gives 0x502.
std::uint32_t RowPointer(std::uint32_t page, unsigned row) { return page << 8 | row; }

void PutField(std::uint8_t* field, std::uint32_t kind, std::size_t length, std::uint32_t pointer) {
    // The limit also keeps the length clear of the two kind bits: 100 bytes in a single row become
    // 0x40000064.
    if (length > kMaxLength) throw std::runtime_error("a long value is larger than 16 MB");
    Put32(field, kind | static_cast<std::uint32_t>(length));
    Put32(field + 4, pointer);
    Put32(field + 8, 0);
}

}  // namespace

void PutInlineLongValueField(std::uint8_t* field, std::size_t length) { PutField(field, kInline, length, 0); }

// The file and format are held by reference and must outlive the store. Two page buffers let a
// chained value be written while the shared page stays half filled.
LongValueStore::LongValueStore(PageFile& file, const JetFormat& format)
    : file_(file), format_(format), shared_(format), piece_(format) {}

void LongValueStore::Store(std::string_view bytes, std::uint8_t* field) {
    // Room for one row: the page less its header and one two-byte row offset, which is 4096 - 14 -
    // 2 = 4080 bytes in Jet 4.
    const std::size_t pageCapacity = format_.pageSize - format_.dataHeaderSize - 2;
    if (bytes.size() <= pageCapacity) {
        if (!sharedOpen_ || !shared_.Fits(bytes.size())) {
            // The old page has to go out before sharedPage_ and the buffer are reused, or its rows
            // would be lost.
            Flush();
            shared_.Reset(kLongValueOwner);
            sharedPage_ = file_.Allocate();
            sharedOpen_ = true;
        }
        unsigned row = 0;
        std::memcpy(shared_.AddRow(bytes.size(), row), bytes.data(), bytes.size());
        PutField(field, kSingleRow, bytes.size(), RowPointer(sharedPage_, row));
        return;
    }
    // Each piece fills a page of its own and begins with the pointer to the next piece.
    const std::size_t pieceCapacity = pageCapacity - 4;
    // Rounds up. In Jet 4 a piece holds 4076 bytes, so a value of 10000 takes three pieces: 4076,
    // 4076 and 1848.
    const std::size_t pieces = (bytes.size() + pieceCapacity - 1) / pieceCapacity;
    std::uint32_t page = file_.Allocate();
    // The length recorded is that of the value alone, without the four pointer bytes each piece
    // adds.
    PutField(field, kChained, bytes.size(), RowPointer(page, 0));
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::string_view chunk = bytes.substr(i * pieceCapacity, pieceCapacity);
        // The following page is allocated before this one is written because its number goes into
        // this piece. Zero can mark the end of the chain since page 0 is the header.
        const std::uint32_t next = i + 1 < pieces ? file_.Allocate() : 0;
        piece_.Reset(kLongValueOwner);
        unsigned row = 0;
        std::uint8_t* at = piece_.AddRow(chunk.size() + 4, row);
        Put32(at, next == 0 ? 0 : RowPointer(next, 0));
        std::memcpy(at + 4, chunk.data(), chunk.size());
        file_.Write(page, piece_.Bytes());
        page = next;
    }
}

// Store leaves the last shared page in memory, so a caller must flush once after the final value.
// With no page open this does nothing.
void LongValueStore::Flush() {
    if (!sharedOpen_) return;
    file_.Write(sharedPage_, shared_.Bytes());
    sharedOpen_ = false;
}

}  // namespace accesswriter
