// SPDX-License-Identifier: GPL-3.0-or-later
#include "oracle_expectations.h"

#include <cstdlib>
#include <string_view>

using accesswriter::Cell;
using accesswriter::Column;
using accesswriter::ColumnType;

namespace {

// Exact decimal text with `places` decimals, as both readers print Currency and Decimal.
std::string WithPlaces(std::string_view text, int places) {
    // A leading '+' is dropped and '-' is kept aside, so that the zeros behind it can be stripped.
    // With 4 places "-007.5" becomes "-7.5000".
    std::string sign;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        if (text[0] == '-') sign = "-";
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    // Without a point, find gives npos: the whole text is then the integer part and the fraction
    // starts empty.
    std::string whole(text.substr(0, point));
    std::string fraction(point == std::string_view::npos ? "" : text.substr(point + 1));
    // For a text of zeros only, find_first_not_of gives npos; the min turns that into the full
    // length and everything is erased. The next line puts a single "0" back, which also serves
    // ".5".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.empty()) whole = "0";
    // Pads with zeros or cuts; it does not round. A cell with more decimals than `places` would
    // lose the extra digits here.
    fraction.resize(static_cast<std::size_t>(places), '0');
    return sign + whole + (places > 0 ? "." + fraction : "");
}

// Ten characters are a bare "YYYY-MM-DD", which stands for midnight: "2024-01-01" becomes
// "2024-01-01 00:00:00". Longer cells already carry a time.
std::string FullDateTime(const std::string& cell) { return cell.size() == 10 ? cell + " 00:00:00" : cell; }

// Braces around a GUID are optional in a description, so 38 characters become 36 and a bare GUID
// passes unchanged. The cell must not be empty, as front() needs a character.
std::string GuidBody(const std::string& cell) {
    return cell.front() == '{' ? cell.substr(1, cell.size() - 2) : cell;
}

std::string Lower(std::string text) {
    // The cast to unsigned char matters: tolower is undefined for a negative char other than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Collects 6 bits per character and emits a byte whenever 8 are there. "QUI=" has the values 16,
// 20 and 8: after two characters the buffer is 1044 with 12 bits, giving 1044 >> 4 = 65, 'A'; the
// third leads to 'B', and the 2 bits left over are dropped.
std::string Base64Decode(std::string_view text) {
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        const std::size_t value = kAlphabet.find(c);
        if (value == std::string_view::npos) continue;  // padding
        buffer = buffer << 6 | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // Bits already emitted stay in the upper part of the buffer and are masked off here.
            // Being unsigned, it can shift them out at the top without harm.
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// Compares values, not spelling, so a cell written "007" or "+7" matches a printed 7.
bool SameInteger(const JsonValue& got, const std::string& cell) {
    return got.kind == JsonValue::Kind::Number && std::strtoll(got.text.c_str(), nullptr, 10) == std::strtoll(cell.c_str(), nullptr, 10);
}

bool SameSingle(const JsonValue& got, const std::string& cell) {
    return got.kind == JsonValue::Kind::Number &&
           static_cast<float>(std::strtod(got.text.c_str(), nullptr)) == std::strtof(cell.c_str(), nullptr);
}

// There is no tolerance: the printed digits must lead back to exactly the double that the cell's
// text gives.
bool SameDouble(const JsonValue& got, const std::string& cell) {
    return got.kind == JsonValue::Kind::Number && std::strtod(got.text.c_str(), nullptr) == std::strtod(cell.c_str(), nullptr);
}

// The kind counts as well as the text, so a bare number 1.5 does not pass for the string "1.5".
bool IsString(const JsonValue& got, const std::string& expected) {
    return got.kind == JsonValue::Kind::String && got.text == expected;
}

// Tells a member that is absent from one that is null, since for libmdb the two mean different
// things. Long text is cut to 200 bytes to keep a failing memo from flooding the log.
std::string Shown(const JsonValue* got) {
    if (got == nullptr) return "(absent)";
    switch (got->kind) {
        case JsonValue::Kind::Null: return "null";
        case JsonValue::Kind::Bool: return got->boolean ? "true" : "false";
        case JsonValue::Kind::String: return "\"" + got->text.substr(0, 200) + "\"";
        case JsonValue::Kind::Number: return got->text;
        default: return "(structure)";
    }
}

std::string Mismatch(const Column& column, const Cell& cell, const JsonValue* got) {
    // Stored text is quoted and a missing value is not, so the text "NULL" and a real NULL look
    // different in the message.
    return "column " + column.name + ": stored " + (cell ? "\"" + cell->substr(0, 200) + "\"" : "NULL") + ", read " + Shown(got);
}

}  // namespace

std::string AsLibmdbPrintsIt(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xF8) == 0xF0) {
            out += "??";
            // Together with the loop's own increment this passes all four bytes of the sequence.
            i += 3;
        } else {
            out.push_back(utf8[i]);
        }
    }
    return out;
}

// The NULL case is settled first, because the cell can only be dereferenced when it holds a value.
// After that each type sets `same` by its own rule, and an empty string reports agreement.
std::string MdbReaderMismatch(const Column& column, const Cell& cell, const JsonValue& got) {
    bool same = false;
    if (!cell) {
        // A Yes/No column has no NULL: its value lives in the null mask.
        same = column.type == ColumnType::YesNo ? got.kind == JsonValue::Kind::Bool && !got.boolean
                                                : got.kind == JsonValue::Kind::Null;
        return same ? "" : Mismatch(column, cell, &got);
    }
    const std::string& text = *cell;
    switch (column.type) {
        // A description writes true as "1"; any other text counts as false.
        case ColumnType::YesNo: same = got.kind == JsonValue::Kind::Bool && got.boolean == (text == "1"); break;
        case ColumnType::Byte:
        case ColumnType::Integer:
        case ColumnType::LongInteger: same = SameInteger(got, text); break;
        // Currency has four decimals fixed by its type, so "1" is expected as "1.0000". Comparing
        // text avoids the rounding that a trip through double would bring.
        case ColumnType::Currency: same = IsString(got, WithPlaces(text, 4)); break;
        // The number of decimals comes from the column: at scale 2 "1.5" is expected as "1.50".
        case ColumnType::Decimal: same = IsString(got, WithPlaces(text, column.scale)); break;
        case ColumnType::Single: same = SameSingle(got, text); break;
        case ColumnType::Double: same = SameDouble(got, text); break;
        case ColumnType::DateTime: same = IsString(got, FullDateTime(text)); break;
        // Descriptions may write a GUID in either case, with or without braces; this reader is
        // expected to give it bare and in lower case.
        case ColumnType::ReplicationId: same = IsString(got, Lower(GuidBody(text))); break;
        case ColumnType::Text:
        case ColumnType::Memo: same = IsString(got, text); break;
        // Only checks that a string came back. The content of an OLE cell is not compared.
        case ColumnType::Ole: same = got.kind == JsonValue::Kind::String; break;
    }
    return same ? "" : Mismatch(column, cell, &got);
}

std::string LibmdbMismatch(const Column& column, const Cell& cell, const JsonValue* got) {
    bool same = false;
    // For Text and Memo an empty string is handled like NULL: the member is expected to be absent,
    // and a member holding "" is reported. A NULL in a Yes/No column is the exception and must be
    // printed as 0.
    if (!cell || (cell->empty() && (column.type == ColumnType::Text || column.type == ColumnType::Memo))) {
        // mdb-json leaves out NULL members, and empty text too (a fault of libmdb's).
        same = column.type == ColumnType::YesNo ? got != nullptr && got->text == "0" : got == nullptr;
        return same ? "" : Mismatch(column, cell, got);
    }
    // A cell that has a value must be present. Past this line `got` may be dereferenced in every
    // case.
    if (got == nullptr) return Mismatch(column, cell, got);
    const std::string& text = *cell;
    switch (column.type) {
        case ColumnType::YesNo: same = got->text == (text == "1" ? "1" : "0"); break;
        case ColumnType::Byte:
        case ColumnType::Integer:
        case ColumnType::LongInteger: same = SameInteger(*got, text); break;
        // Unlike the mdb-reader check this looks at the text alone, so a number and a quoted
        // string with the same digits both pass.
        case ColumnType::Currency: same = got->text == WithPlaces(text, 4); break;
        case ColumnType::Decimal: same = got->text == WithPlaces(text, column.scale); break;
        case ColumnType::Single: same = SameSingle(*got, text); break;
        case ColumnType::Double: same = SameDouble(*got, text); break;
        case ColumnType::DateTime: {
            // libmdb prints day 0 of 1900 for any date before 1899-12-30 or more than a
            // million days after it.
            const bool printable = text >= "1899-12-30" && text < "4637";
            // Dates are written year first with fixed widths, so string order is date order.
            // "4636-12-31" sorts before "4637" and is printed as it is; a cell starting with
            // "4637" sorts after it and expects the placeholder.
            same = IsString(*got, printable ? FullDateTime(text) : "1900-01-00 00:00:00");
            break;
        }
        case ColumnType::ReplicationId: {
            // libmdb prints the GUID as binary text, upper case, without the hyphen between
            // the last two groups.
            std::string body = Upper(GuidBody(text));
            // The groups have 8, 4, 4, 4 and 12 digits, which puts the hyphens at 8, 13, 18 and
            // 23. Erasing index 23 turns "8899-AABBCCDDEEFF" at the end into "8899AABBCCDDEEFF".
            // The body must be a full 36 characters.
            body.erase(23, 1);
            const JsonValue* binary = got->Find("$binary");
            // The value is an object whose "$binary" member holds Base64. The decoded bytes are
            // the GUID's text with its braces, not its 16 raw bytes.
            same = binary != nullptr && Base64Decode(binary->text) == "{" + body + "}";
            break;
        }
        case ColumnType::Text:
        case ColumnType::Memo: same = IsString(*got, AsLibmdbPrintsIt(text)); break;
        // Presence is all that is checked: NULL and absent members were dealt with above.
        case ColumnType::Ole: same = true; break;
    }
    return same ? "" : Mismatch(column, cell, got);
}

std::string MdbReaderTypeName(ColumnType type) {
    switch (type) {
        case ColumnType::YesNo: return "boolean";
        case ColumnType::Byte: return "byte";
        case ColumnType::Integer: return "integer";
        case ColumnType::LongInteger: return "long";
        case ColumnType::Currency: return "currency";
        case ColumnType::Single: return "float";
        case ColumnType::Double: return "double";
        case ColumnType::DateTime: return "datetime";
        case ColumnType::Text: return "text";
        case ColumnType::Memo: return "memo";
        case ColumnType::ReplicationId: return "repid";
        case ColumnType::Decimal: return "numeric";
        case ColumnType::Ole: return "ole";
    }
    // Reached only by a value outside the enumeration; it equals none of the names above, so the
    // comparison fails visibly.
    return "?";
}

// Takes the whole column, since some types print their dimensions. A text length is given here in
// characters, with no doubling for two-byte formats as mdb-reader needs.
std::string LibmdbSchemaType(const Column& column) {
    switch (column.type) {
        // A Yes/No column cannot hold NULL, and the schema says so as part of the type.
        case ColumnType::YesNo: return "Boolean NOT NULL";
        case ColumnType::Byte: return "Byte";
        case ColumnType::Integer: return "Integer";
        case ColumnType::LongInteger: return "Long Integer";
        case ColumnType::Currency: return "Currency";
        case ColumnType::Single: return "Single";
        case ColumnType::Double: return "Double";
        case ColumnType::DateTime: return "DateTime";
        case ColumnType::Text: return "Text (" + std::to_string(column.textLength) + ")";
        case ColumnType::Memo: return "Memo/Hyperlink (255)";
        case ColumnType::ReplicationId: return "Replication ID";
        case ColumnType::Decimal:
            // Precision comes before scale: 18 digits with 4 decimals print as "Numeric (18, 4)".
            return "Numeric (" + std::to_string(column.precision) + ", " + std::to_string(column.scale) + ")";
        case ColumnType::Ole: return "OLE (255)";
    }
    return "?";
}
