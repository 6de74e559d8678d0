// SPDX-License-Identifier: GPL-3.0-or-later
#include "table_layout.h"

#include <stdexcept>

#include "object_name.h"
#include "value_encoder.h"

namespace accesswriter {

// Gives each column its place in a single pass. places keeps the order of table.columns, so one
// index serves both, and the running totals fixedBytes and variableCount supply the next free
// offset and index.
TableLayout LayOut(const Table& table, const JetFormat& format) {
    const bool unicodeText = format.unicodeText;
    if (table.columns.empty()) throw std::runtime_error("table " + table.name + " has no columns");
    // Column numbers are read as one byte by some readers; Access itself stops at 255.
    if (table.columns.size() > 255) throw std::runtime_error("table " + table.name + " has more than 255 columns");
    TableLayout layout;
    for (const Column& column : table.columns) {
        // Compares with earlier columns only, so each pair is checked once. The loop ends at the
        // address of column, which must therefore stay a reference into table.columns and not
        // become a copy.
        for (const Column* other = table.columns.data(); other != &column; ++other) {
            if (SameName(other->name, column.name)) {
                throw std::runtime_error("table " + table.name + " has two columns named " + column.name);
            }
        }
        ColumnPlace place;
        if (column.calculation) {
            // Kept in the row's variable part whatever its type; Access declares 39 bytes for a
            // fixed-size type, the 23-byte wrapper and room for a Decimal.
            place.variableIndex = static_cast<std::uint16_t>(layout.variableCount++);
            place.size = column.type == ColumnType::Text   ? static_cast<std::uint16_t>(column.textLength * 2)
                         : IsVariable(column.type)         ? 0
                                                           : kCalculatedFixedSize;
            const ColumnType result = column.calculation->result;
            // These checks may come after variableCount has grown, since a throw discards the
            // whole layout.
            if (format.format != FileFormat::Ace) {
                throw std::runtime_error("calculated column " + column.name + " needs the Access 2010 (ace) format");
            }
            if (result == ColumnType::Ole || result == ColumnType::ReplicationId) {
                throw std::runtime_error("calculated column " + column.name + " has a result type Access does not offer");
            }
            if (result == ColumnType::Decimal && (column.scale < 0 || column.scale > 28)) {
                throw std::runtime_error("calculated column " + column.name + " needs 0 <= scale <= 28");
            }
        } else if (IsVariable(column.type)) {
            place.variableIndex = static_cast<std::uint16_t>(layout.variableCount++);
            // Other variable types keep size 0, meaning no declared maximum. A Text column of 50
            // characters declares 100 bytes with unicodeText and 50 without.
            if (column.type == ColumnType::Text) {
                if (column.textLength < 1 || column.textLength > 255) {
                    throw std::runtime_error("text column " + column.name + " must hold 1 to 255 characters");
                }
                place.size = static_cast<std::uint16_t>(column.textLength * (unicodeText ? 2 : 1));
            }
        } else {
            place.fixed = true;
            // Fixed columns are packed without gaps in column order: after columns of 4 and 8
            // bytes, the next one starts at 12. RowEncoder adds the size of the column count to
            // this offset.
            place.fixedOffset = static_cast<std::uint16_t>(layout.fixedBytes);
            // A YesNo column declares 1 byte although RowEncoder stores its value as the null-mask
            // bit and writes nothing at its fixed offset.
            place.size = static_cast<std::uint16_t>(column.type == ColumnType::YesNo ? 1 : FixedSize(column.type));
            layout.fixedBytes += FixedSize(column.type);
            if (column.type == ColumnType::Decimal &&
                (column.precision < 1 || column.precision > 28 || column.scale < 0 || column.scale > column.precision)) {
                throw std::runtime_error("decimal column " + column.name + " needs 1 <= precision <= 28, 0 <= scale <= precision");
            }
        }
        layout.places.push_back(place);
    }
    return layout;
}

}  // namespace accesswriter
