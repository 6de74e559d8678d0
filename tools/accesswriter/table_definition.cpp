// SPDX-License-Identifier: GPL-3.0-or-later
#include "table_definition.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "little_endian.h"

namespace accesswriter {

namespace {

// Jet 4 repeats this structure tag in the definition and in each column block.
constexpr std::uint32_t kStructureTag = 1625;
constexpr std::uint8_t kUserTable = 0x4E;
constexpr std::uint8_t kSystemTable = 0x53;
constexpr std::uint8_t kFixedLength = 0x01;
constexpr std::uint8_t kUpdatable = 0x02;
constexpr std::uint8_t kCompressedUnicode = 0x01;
constexpr std::uint8_t kCalculated = 0xC0;
constexpr std::uint16_t kGeneralSortOrder = 0x0409;

// Builds the whole definition as one byte string: the fixed block, one block per column, the names
// in the same order and the end mark. Its first 8 bytes double as the first page's header; the
// headers of later pages are added by WriteTableDefinition.
std::string DefinitionBlock(const JetFormat& format, const Table& table, const TableLayout& layout,
                            const TableFacts& facts, TextEncoder& text, int codePage) {
    const bool jet4 = format.format != FileFormat::Jet3;
    const auto columnCount = static_cast<std::uint32_t>(table.columns.size());
    std::string out(format.tdefBlockSize, '\0');
    // This pointer, and counts below, hold only until the first append to out, which may move the
    // buffer. The fixed fields are therefore set before the column loop.
    auto* head = reinterpret_cast<std::uint8_t*>(out.data());
    head[0] = 0x02;
    head[1] = 0x01;
    if (!jet4) {
        head[2] = 'V';
        head[3] = 'C';
    }
    if (jet4) Put32(head + 12, kStructureTag);
    // The stored count has 32 bits while rowCount has 64, so a larger count is refused instead of
    // being cut off.
    if (facts.rowCount > 0xFFFFFFFFu) throw std::runtime_error("table " + table.name + " has too many rows");
    Put32(head + format.tdefRowCountOffset, static_cast<std::uint32_t>(facts.rowCount));
    std::uint8_t* counts = head + format.tdefTableTypeOffset;
    counts[0] = table.system ? kSystemTable : kUserTable;
    Put16(counts + 1, columnCount);  // most columns a row has
    Put16(counts + 3, static_cast<std::uint32_t>(layout.variableCount));
    Put16(counts + 5, columnCount);
    // No indexes: counts at +7 and +11 stay zero.
    Put32(counts + 15, facts.usedPagesMap);
    Put32(counts + 19, facts.freePagesMap);

    for (std::uint32_t i = 0; i < columnCount; ++i) {
        const Column& column = table.columns[i];
        const ColumnPlace& place = layout.places[i];
        // The fields below fill 25 bytes for Jet 4 (1 + 4 + 6 + 4 + 1 + 5 + 4) and 18 for Jet 3 (1
        // + 6 + 4 + 2 + 1 + 4). Bytes that are skipped stay zero.
        std::uint8_t block[25] = {};
        std::uint8_t* at = block;
        *at++ = static_cast<std::uint8_t>(column.type);
        if (jet4) {
            Put32(at, kStructureTag);
            at += 4;
        }
        Put16(at, i);                    // column number
        // Zero for a fixed column, just as fixedOffset is zero for a variable one; the
        // kFixedLength flag tells the two kinds apart.
        Put16(at + 2, place.variableIndex);
        Put16(at + 4, i);                // column id
        at += 6;
        const bool textual = column.type == ColumnType::Text || column.type == ColumnType::Memo;
        if (!jet4) {
            at += 2;
            if (textual) Put16(at, kGeneralSortOrder);
            at += 2;
        }
        // The same bytes hold precision and scale for a Decimal, the sort order or code page for
        // text, and zero for other types.
        if (column.type == ColumnType::Decimal) {
            at[0] = static_cast<std::uint8_t>(column.precision);
            at[1] = static_cast<std::uint8_t>(column.scale);
        } else if (textual) {
            Put16(at, jet4 ? kGeneralSortOrder : static_cast<std::uint32_t>(codePage));
        }
        at += jet4 ? 4 : 2;
        *at++ = static_cast<std::uint8_t>((place.fixed ? kFixedLength : 0) | kUpdatable);
        // The calculation is tested first, so a calculated text column gets kCalculated and not
        // the compression flag.
        if (jet4) {
            *at++ = column.calculation ? kCalculated : textual ? kCompressedUnicode : 0;
            at += 4;
        }
        Put16(at, place.fixedOffset);
        Put16(at + 2, place.size);
        out.append(reinterpret_cast<const char*>(block), format.columnBlockSize);
    }
    std::string name;
    for (const Column& column : table.columns) {
        text.Encode(column.name, false, name);
        // Names are encoded uncompressed, so in UCS-2 the 128 bytes are 64 code units. The limit
        // also keeps the length within the single byte used when columnNameLengthSize is not 2.
        if (column.name.empty() || name.size() > 128) {
            throw std::runtime_error("column name \"" + column.name + "\" must have 1 to 64 characters");
        }
        if (format.columnNameLengthSize == 2) {
            Append16(out, static_cast<std::uint32_t>(name.size()));
        } else {
            out.push_back(static_cast<char>(name.size()));
        }
        out.append(name);
    }
    // End of the (empty) list of long value usage maps.
    Append16(out, 0xFFFF);
    // The stored length leaves out the first 8 bytes, so a block of 300 bytes stores 292. The
    // address is taken again because the appends may have moved the buffer.
    Put32(reinterpret_cast<std::uint8_t*>(out.data()) + 8, static_cast<std::uint32_t>(out.size() - 8));
    return out;
}

}  // namespace

// Cuts the finished block into pages. The caller has already allocated firstPage; the others are
// allocated here as needed, so they need not follow it directly.
void WriteTableDefinition(PageFile& file, const JetFormat& format, std::uint32_t firstPage, const Table& table,
                          const TableLayout& layout, const TableFacts& facts, TextEncoder& text, int codePage) {
    const std::string block = DefinitionBlock(format, table, layout, facts, text, codePage);
    // The first page holds the block's start; each further page an 8-byte header and more.
    std::vector<std::uint8_t> page(format.pageSize);
    std::size_t done = 0;
    std::uint32_t current = firstPage;
    bool first = true;
    while (done < block.size()) {
        // Without this, a last page that is only partly filled would carry leftover bytes of the
        // page before.
        std::fill(page.begin(), page.end(), 0);
        std::size_t at = 0;
        if (!first) {
            page[0] = 0x02;
            page[1] = 0x01;
            if (format.format == FileFormat::Jet3) {
                page[2] = 'V';
                page[3] = 'C';
            }
            at = 8;
        }
        // With 4,096-byte pages, a block of 5,000 bytes puts 4,096 on the first page and the other
        // 904 after the header of the second, which leaves 3,184 free.
        const std::size_t take = std::min(format.pageSize - at, block.size() - done);
        std::copy_n(block.data() + done, take, page.data() + at);
        done += take;
        // Allocated before the current page is written, because that page has to carry the number;
        // 0 ends the chain.
        const std::uint32_t next = done < block.size() ? file.Allocate() : 0;
        Put32(&page[4], next);
        if (format.format != FileFormat::Jet3) {
            // Jet 4 keeps the page's free space where Jet 3 has "VC".
            Put16(&page[2], static_cast<std::uint32_t>(format.pageSize - at - take));
        }
        file.Write(current, page.data());
        current = next;
        first = false;
    }
}

}  // namespace accesswriter
