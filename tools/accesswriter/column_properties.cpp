// SPDX-License-Identifier: GPL-3.0-or-later
#include "column_properties.h"

#include "little_endian.h"
#include "text_encoder.h"

namespace accesswriter {

namespace {

// "MR2\0", then chunks (4-byte length counting itself, 2-byte kind): first the property
// names, then per column a header (4-byte length counting itself, the column name with its
// 2-byte length) and entries (2-byte length counting itself, flags, data type, name index,
// 2-byte value length, value).
constexpr std::uint16_t kNamesChunk = 0x0080;
constexpr std::uint16_t kColumnChunk = 0x0001;
constexpr std::uint8_t kDdlFlag = 0x01;  // as Access sets it on these two
constexpr std::uint8_t kByteType = 0x02;
constexpr std::uint8_t kMemoType = 0x0C;
constexpr std::uint16_t kExpression = 0;
constexpr std::uint16_t kResultType = 1;

std::string Utf16Bytes(std::string_view utf8) {
    std::u16string units;
    AppendUtf16(utf8, units);
    std::string bytes;
    for (char16_t unit : units) Append16(bytes, unit);
    return bytes;
}

void AppendChunk(std::string& blob, std::uint16_t kind, const std::string& body) {
    Append32(blob, static_cast<std::uint32_t>(body.size() + 6));
    Append16(blob, kind);
    blob += body;
}

void AppendEntry(std::string& out, std::uint8_t type, std::uint16_t name, const std::string& value) {
    Append16(out, static_cast<std::uint32_t>(value.size() + 8));
    out.push_back(static_cast<char>(kDdlFlag));
    out.push_back(static_cast<char>(type));
    Append16(out, name);
    Append16(out, static_cast<std::uint32_t>(value.size()));
    out += value;
}

}  // namespace

std::string TablePropertyBlob(const Table& table) {
    std::string blob;
    for (const Column& column : table.columns) {
        if (!column.calculation) continue;
        if (blob.empty()) {
            blob.assign("MR2\0", 4);
            std::string names;
            for (const char* name : {"Expression", "ResultType"}) {
                const std::string text = Utf16Bytes(name);
                Append16(names, static_cast<std::uint32_t>(text.size()));
                names += text;
            }
            AppendChunk(blob, kNamesChunk, names);
        }
        const std::string name = Utf16Bytes(column.name);
        std::string body;
        Append32(body, static_cast<std::uint32_t>(name.size() + 6));
        Append16(body, static_cast<std::uint32_t>(name.size()));
        body += name;
        AppendEntry(body, kMemoType, kExpression, Utf16Bytes(column.calculation->expression));
        AppendEntry(body, kByteType, kResultType, std::string(1, static_cast<char>(column.calculation->result)));
        AppendChunk(blob, kColumnChunk, body);
    }
    return blob;
}

}  // namespace accesswriter
