// SPDX-License-Identifier: GPL-3.0-or-later
#include "row_encoder.h"

#include <algorithm>
#include <stdexcept>

#include "calculated_value.h"
#include "little_endian.h"
#include "value_encoder.h"

namespace accesswriter {

namespace {

constexpr std::size_t kMaxCompressedMemo = 1024;

// Memo and OLE values, and a calculated column's Memo result, are long values: kept in the
// row when small, on long value pages otherwise.
bool StoredAsLongValue(const Column& column) {
    if (column.calculation) return column.calculation->result == ColumnType::Memo;
    return column.type == ColumnType::Memo || column.type == ColumnType::Ole;
}

// A Jet 3 row keeps its variable column offsets in one byte each; a row longer than 256
// bytes adds a jump table with one byte per 256-byte boundary the row crosses.
std::size_t JumpCount(std::size_t lengthWithoutJumps) {
    std::size_t jumps = 0;
    while ((lengthWithoutJumps + jumps - 1) / 256 > jumps) ++jumps;
    return jumps;
}

// Appends end of data, the offsets from the last variable column to the first, the jump
// table (Jet 3), and the count of variable columns.
void AppendOffsets(std::string& row, const std::uint16_t* offsets, std::size_t count, std::size_t nullMaskSize,
                   bool twoByteOffsets) {
    const std::size_t end = row.size();
    if (twoByteOffsets) {
        Append16(row, static_cast<std::uint32_t>(end));
        for (std::size_t k = count; k-- > 0;) Append16(row, offsets[k]);
        Append16(row, static_cast<std::uint32_t>(count));
        return;
    }
    row.push_back(static_cast<char>(end & 0xFF));
    for (std::size_t k = count; k-- > 0;) row.push_back(static_cast<char>(offsets[k] & 0xFF));
    // Entry k names the first offset (end of data counting as number `count`) at or past
    // boundary 256 * (k + 1); readers take the entries nearest the count first.
    const std::size_t jumps = JumpCount(row.size() + 1 + nullMaskSize);
    const std::size_t used = end / 256;
    if (jumps > used + 1) throw std::runtime_error("a Jet 3 row has more variable columns than its jump table can span");
    if (jumps > used) row.push_back('\xFF');  // the one unused entry readers skip
    for (std::size_t k = used; k-- > 0;) {
        std::size_t first = 0;
        while (first < count && offsets[first] < 256 * (k + 1)) ++first;
        row.push_back(static_cast<char>(first));
    }
    row.push_back(static_cast<char>(count));
}

}  // namespace

RowEncoder::RowEncoder(const Table& table, const TableLayout& layout, const JetFormat& format, TextEncoder& text,
                       LongValueStore& longValues)
    : table_(table),
      layout_(layout),
      format_(format),
      text_(text),
      longValues_(longValues),
      variable_(layout.variableCount),
      inline_(layout.variableCount),
      nullMask_((table.columns.size() + 7) / 8) {}

std::string_view RowEncoder::Encode(const Row& row) {
    const std::vector<Column>& columns = table_.columns;
    if (row.size() != columns.size()) {
        throw std::runtime_error("a row of table " + table_.name + " has " + std::to_string(row.size()) +
                                 " cells for " + std::to_string(columns.size()) + " columns");
    }
    const std::size_t countSize = format_.rowCountFieldSize;
    std::fill(nullMask_.begin(), nullMask_.end(), 0);
    row_.assign(countSize + layout_.fixedBytes, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(row_.data());
    if (countSize == 2) {
        Put16(bytes, static_cast<std::uint32_t>(columns.size()));
    } else {
        bytes[0] = static_cast<std::uint8_t>(columns.size());
    }

    // Fixed-size values go to their places; variable ones are encoded first so the long
    // values can be placed once the row's size is known.
    std::size_t size = row_.size();
    std::size_t longCount = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& column = columns[i];
        const ColumnPlace& place = layout_.places[i];
        const Cell& cell = row[i];
        const bool bit = column.type == ColumnType::YesNo && !column.calculation;  // the value is the null-mask bit
        const bool present = cell.has_value() && !(bit && !ParseYesNo(*cell));
        if (place.fixed) {
            if (present && column.type != ColumnType::YesNo) EncodeFixedValue(column, *cell, bytes + countSize + place.fixedOffset);
        } else {
            std::string& value = variable_[place.variableIndex];
            value.clear();
            if (!cell) {
                continue;
            } else if (column.calculation) {
                EncodeCalculatedValue(column, *cell, text_, value);
                if (StoredAsLongValue(column)) {
                    size += kLongValueFieldSize;
                    ++longCount;
                } else {
                    size += value.size();
                }
            } else if (column.type == ColumnType::Text) {
                if (text_.Encode(*cell, true, value) > static_cast<std::size_t>(column.textLength)) {
                    throw std::runtime_error("value for column " + column.name + " is longer than " +
                                             std::to_string(column.textLength) + " characters");
                }
                size += value.size();
            } else {
                if (column.type == ColumnType::Memo) {
                    // Access keeps the compressed form for memos of up to 1,024 characters only.
                    if (text_.Encode(*cell, true, value) > kMaxCompressedMemo) text_.Encode(*cell, false, value);
                } else {
                    value = *cell;
                }
                size += kLongValueFieldSize;
                ++longCount;
            }
        }
        if (present) nullMask_[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    }

    const bool twoByteOffsets = countSize == 2;
    const std::size_t trailer = layout_.variableCount == 0 ? 0 : countSize * (layout_.variableCount + 2);
    size += trailer + nullMask_.size();
    const auto withJumps = [&](std::size_t length) {
        return twoByteOffsets || layout_.variableCount == 0 ? length : length + JumpCount(length);
    };
    // A long value stays in the row when it is small and the row still fits its page.
    const std::size_t inlineLimit = format_.maxRowSize / 4;
    for (std::size_t i = 0; i < columns.size() && longCount > 0; ++i) {
        const ColumnPlace& place = layout_.places[i];
        if (place.fixed || !StoredAsLongValue(columns[i]) || !row[i]) continue;
        const std::size_t length = variable_[place.variableIndex].size();
        inline_[place.variableIndex] = length <= inlineLimit && withJumps(size + length) <= format_.maxRowSize;
        if (inline_[place.variableIndex]) size += length;
    }
    size = withJumps(size);
    if (size > format_.maxRowSize) {
        throw std::runtime_error("a row of table " + table_.name + " takes " + std::to_string(size) +
                                 " bytes, more than the " + std::to_string(format_.maxRowSize) + " a page holds");
    }

    std::uint16_t offsets[256];
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnPlace& place = layout_.places[i];
        if (place.fixed) continue;
        offsets[place.variableIndex] = static_cast<std::uint16_t>(row_.size());
        if (!row[i]) continue;
        const std::string& value = variable_[place.variableIndex];
        if (!StoredAsLongValue(columns[i])) {
            row_.append(value);
            continue;
        }
        std::uint8_t field[kLongValueFieldSize];
        if (inline_[place.variableIndex]) {
            PutInlineLongValueField(field, value.size());
            row_.append(reinterpret_cast<const char*>(field), sizeof field);
            row_.append(value);
        } else {
            longValues_.Store(value, field);
            row_.append(reinterpret_cast<const char*>(field), sizeof field);
        }
    }
    if (layout_.variableCount > 0) AppendOffsets(row_, offsets, layout_.variableCount, nullMask_.size(), twoByteOffsets);
    row_.append(reinterpret_cast<const char*>(nullMask_.data()), nullMask_.size());
    return row_;
}

}  // namespace accesswriter
