// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculated_value.h"

#include <stdexcept>

#include "little_endian.h"
#include "value_encoder.h"

namespace accesswriter {

namespace {

constexpr std::size_t kLengthOffset = 16;
constexpr std::size_t kResultOffset = 20;
constexpr std::size_t kTrailer = 3;

// The result's bytes after the wrapper's head: text compressed where it can be for a Text
// result but plain for Memo (as Access writes them), a Yes/No as one byte, a Decimal as an
// OLE DECIMAL, every other type as its column stores it.
void AppendResult(const Column& column, std::string_view text, TextEncoder& encoder, std::string& out) {
    const ColumnType result = column.calculation->result;
    if (result == ColumnType::Text || result == ColumnType::Memo) {
        std::string encoded;
        const std::size_t units = encoder.Encode(text, result == ColumnType::Text, encoded);
        if (result == ColumnType::Text && units > static_cast<std::size_t>(column.textLength)) {
            throw std::runtime_error("value for column " + column.name + " is longer than " +
                                     std::to_string(column.textLength) + " characters");
        }
        out += encoded;
        return;
    }
    const std::size_t at = out.size();
    if (result == ColumnType::YesNo) {
        out.push_back(ParseYesNo(text) ? '\xFF' : '\0');
    } else if (result == ColumnType::Decimal) {
        out.resize(at + kOleDecimalSize);
        EncodeOleDecimal(column, text, reinterpret_cast<std::uint8_t*>(out.data() + at));
    } else {
        out.resize(at + FixedSize(result));
        EncodeFixedValue(column, result, text, reinterpret_cast<std::uint8_t*>(out.data() + at));
    }
}

}  // namespace

void EncodeCalculatedValue(const Column& column, std::string_view text, TextEncoder& encoder, std::string& out) {
    out.assign(kResultOffset, '\0');
    AppendResult(column, text, encoder, out);
    Put32(reinterpret_cast<std::uint8_t*>(out.data()) + kLengthOffset, static_cast<std::uint32_t>(out.size() - kResultOffset));
    out.append(kTrailer, '\0');
}

}  // namespace accesswriter
