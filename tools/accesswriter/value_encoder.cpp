// SPDX-License-Identifier: GPL-3.0-or-later
#include "value_encoder.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "little_endian.h"

namespace accesswriter {

namespace {

// Turns the text of one cell into the little-endian bytes of a fixed-size column, or throws an
// error that quotes the text. EncodeFixedValue chooses the route by type: whole and floating
// numbers go through ParseNumber, Currency and Decimal through ParseScaled, dates through
// ParseDateTime and AccessDateValue, and GUIDs through EncodeGuid. EncodeOleDecimal starts from
// the same ParseScaled result but lays it out differently. No state is kept between calls; the
// caller owns the output buffer, which must already have room for the whole value.
[[noreturn]] void Reject(const Column& column, std::string_view text, const char* why) {
    throw std::runtime_error("value \"" + std::string(text) + "\" for column " + column.name + ": " + why);
}

// The number must fill the whole text: "12x" parses as 12 but stops before the end and is refused,
// as are empty text, a leading blank and a leading plus sign, which from_chars does not accept.
template <typename Number>
Number ParseNumber(const Column& column, std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc::result_out_of_range) Reject(column, text, "out of range");
    if (error != std::errc() || stop != end) Reject(column, text, "not a number");
    return value;
}

// Exact decimal text to an integer scaled by 10^scale, as sign and magnitude.
struct ScaledDecimal {
    bool negative = false;
    unsigned __int128 magnitude = 0;
    int digits = 0;  // significant digits, for the precision check
};

// Works on the digits themselves, so no binary rounding creeps in. "-1.5" at scale 4 reads
// magnitude 15 with 2 digits, then gains three zeros: 15000 with 5 digits, negative.
ScaledDecimal ParseScaled(const Column& column, std::string_view text, int scale) {
    ScaledDecimal result;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) result.negative = text[i++] == '-';
    // -1 means that no decimal point has been seen. A second point fails the test below and is
    // refused as a non-digit.
    int fractionDigits = -1;
    bool anyDigit = false;
    constexpr unsigned __int128 kLimit = static_cast<unsigned __int128>(1) << 100;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && fractionDigits < 0) {
            fractionDigits = 0;
            continue;
        }
        if (c < '0' || c > '9') Reject(column, text, "not a decimal number");
        anyDigit = true;
        // Extra places are refused rather than rounded, even when they are zeros: "1.50" does not
        // fit scale 1.
        if (fractionDigits >= 0 && ++fractionDigits > scale) Reject(column, text, "too many decimal places");
        result.magnitude = result.magnitude * 10 + static_cast<unsigned>(c - '0');
        // Leading zeros are not significant: "0.05" counts one digit.
        if (result.magnitude > 0 || result.digits > 0) ++result.digits;
        // Checked after each digit, so the next multiplication by ten starts from at most 2^100
        // and stays within 128 bits.
        if (result.magnitude > kLimit) Reject(column, text, "out of range");
    }
    if (!anyDigit) Reject(column, text, "not a decimal number");
    for (int k = fractionDigits < 0 ? 0 : fractionDigits; k < scale; ++k) {
        result.magnitude *= 10;
        if (result.magnitude > 0) ++result.digits;
    }
    return result;
}

// Counts years from March, which puts the leap day at the end of the year, and splits them into
// 400-year eras of 146097 days. For 1970-01-01 the shifted year is 1969: era 4, year of era 369,
// day of year 306, which add up to 719468 and so give 0.
int DaysFromCivil(int year, int month, int day) {
    // Proleptic Gregorian day count relative to 1970-01-01.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first to round down: -1
    // belongs to era -1.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Leap years come out of the day count itself. The month must already be known to lie in 1 to 12.
int DaysInMonth(int year, int month) {
    const int next = month == 12 ? DaysFromCivil(year + 1, 1, 1) : DaysFromCivil(year, month + 1, 1);
    return next - DaysFromCivil(year, month, 1);
}

double ParseDate(const Column& column, std::string_view text) {
    const DateTimeText date = ParseDateTime(column, text);
    return AccessDateValue(date.year, date.month, date.day, date.hour, date.minute, date.second);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts 36 characters, or 38 with braces. Each pass takes two hex digits, and as every group has
// an even length, a pair never spans a correctly placed hyphen; 32 digits fill the 16 bytes
// exactly.
void EncodeGuid(const Column& column, std::string_view text, std::uint8_t* out) {
    std::string_view body = text;
    if (body.size() == 38 && body.front() == '{' && body.back() == '}') body = body.substr(1, 36);
    if (body.size() != 36) Reject(column, text, "not a GUID");
    std::uint8_t bytes[16];
    int count = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (body[i] != '-') Reject(column, text, "not a GUID");
            continue;
        }
        const int high = HexDigit(body[i]);
        const int low = i + 1 < body.size() ? HexDigit(body[i + 1]) : -1;
        if (high < 0 || low < 0) Reject(column, text, "not a GUID");
        bytes[count++] = static_cast<std::uint8_t>(high * 16 + low);
        ++i;
    }
    // The first three groups are little-endian numbers, the last eight bytes a plain array.
    const std::uint8_t order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    // Text beginning 00112233-4455-6677 is stored as 33 22 11 00 55 44 77 66.
    for (int i = 0; i < 16; ++i) out[i] = bytes[order[i]];
}

}  // namespace

std::size_t FixedSize(ColumnType type) {
    switch (type) {
        case ColumnType::Byte: return 1;
        case ColumnType::Integer: return 2;
        case ColumnType::LongInteger:
        case ColumnType::Single: return 4;
        case ColumnType::Currency:
        case ColumnType::Double:
        case ColumnType::DateTime: return 8;
        case ColumnType::ReplicationId: return 16;
        // A sign byte followed by four 32-bit words.
        case ColumnType::Decimal: return 17;
        case ColumnType::YesNo:
        case ColumnType::Text:
        case ColumnType::Ole:
        case ColumnType::Memo: return 0;
    }
    return 0;
}

bool IsVariable(ColumnType type) {
    return type == ColumnType::Text || type == ColumnType::Memo || type == ColumnType::Ole;
}

DateTimeText ParseDateTime(const Column& column, std::string_view text) {
    int parts[6] = {0, 0, 0, 0, 0, 0};
    static constexpr char kSeparators[] = {'-', '-', ' ', ':', ':'};
    std::size_t at = 0;
    int count = 0;
    // The end position itself is let in, so text that stops after a separator, such as "2024-01-",
    // fails as a missing number.
    for (; count < 6 && at <= text.size(); ++count) {
        const char* begin = text.data() + at;
        auto [stop, error] = std::from_chars(begin, text.data() + text.size(), parts[count]);
        if (error != std::errc() || stop == begin) Reject(column, text, "not a date (YYYY-MM-DD HH:MM:SS)");
        at = static_cast<std::size_t>(stop - text.data());
        if (at == text.size()) {
            // The break skips the loop's own increment, so the number just read is counted here.
            ++count;
            break;
        }
        // After the sixth number no separator may follow; testing the count first also keeps the
        // index inside the five separators.
        if (count == 5 || text[at] != kSeparators[count]) Reject(column, text, "not a date (YYYY-MM-DD HH:MM:SS)");
        ++at;
    }
    // Only a bare date or a full date and time passes: "2024-01-05 10:30" has five parts and is
    // refused.
    if (at != text.size() || (count != 3 && count != 6)) Reject(column, text, "not a date (YYYY-MM-DD HH:MM:SS)");
    const int year = parts[0], month = parts[1], day = parts[2];
    // The month is tested before DaysInMonth is called, which relies on it. 2023-02-29 fails
    // because that month has 28 days.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        parts[3] > 23 || parts[4] > 59 || parts[5] > 59) {
        Reject(column, text, "no such date");
    }
    return {year, month, day, parts[3], parts[4], parts[5]};
}

// Matches these spellings exactly, so "TRUE" or "Yes" throws. The message has no column name
// because none is passed in.
bool ParseYesNo(std::string_view text) {
    if (text == "1" || text == "true" || text == "True" || text == "-1" || text == "yes") return true;
    if (text == "0" || text == "false" || text == "False" || text == "no") return false;
    throw std::runtime_error("value \"" + std::string(text) + "\" is not a Yes/No value");
}

// 1899-12-31 06:00 gives 1.25, while 1899-12-29 06:00 gives -1.25: the time is subtracted there so
// that its fraction still reads as a quarter of a day.
double AccessDateValue(int year, int month, int day, int hour, int minute, int second) {
    const int days = DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30);
    const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    return days < 0 ? days - time : days + time;
}

void EncodeOleDecimal(const Column& column, std::string_view text, std::uint8_t* out) {
    const ScaledDecimal value = ParseScaled(column, text, column.scale);
    if (value.magnitude >> 96 != 0) Reject(column, text, "out of range for a 96-bit decimal");
    constexpr std::uint8_t kVariantDecimal = 14;
    // Clears the bytes not set below, among them the high byte of the 16-bit type at out[1].
    std::memset(out, 0, kOleDecimalSize);
    out[0] = kVariantDecimal;
    out[2] = static_cast<std::uint8_t>(column.scale);
    // Zero never carries a sign, so "-0" and "0" give the same bytes.
    out[3] = value.negative && value.magnitude != 0 ? 0x80 : 0x00;
    Put32(out + 4, static_cast<std::uint32_t>(value.magnitude >> 64));
    // "1.5" at scale 2 has magnitude 150, which lands here as 0x96 in out[8], with the high word
    // zero.
    Put64(out + 8, static_cast<std::uint64_t>(value.magnitude));
}

void EncodeFixedValue(const Column& column, ColumnType type, std::string_view text, std::uint8_t* out) {
    switch (type) {
        case ColumnType::Byte: {
            // Parsed as int rather than as a byte, so that 300 reaches the range check and its
            // more precise message.
            const int value = ParseNumber<int>(column, text);
            if (value < 0 || value > 255) Reject(column, text, "out of range for Byte");
            out[0] = static_cast<std::uint8_t>(value);
            return;
        }
        case ColumnType::Integer: {
            const int value = ParseNumber<int>(column, text);
            if (value < -32768 || value > 32767) Reject(column, text, "out of range for Integer");
            // The cast keeps the two's complement bits: -2 becomes 0xFFFFFFFE, whose low half
            // 0xFFFE is the stored Integer.
            Put16(out, static_cast<std::uint32_t>(value));
            return;
        }
        case ColumnType::LongInteger:
            Put32(out, static_cast<std::uint32_t>(ParseNumber<std::int32_t>(column, text)));
            return;
        case ColumnType::Single: {
            const float value = ParseNumber<float>(column, text);
            std::uint32_t bits;
            // Copies the bit pattern instead of converting the value: 1.0 becomes 0x3F800000.
            std::memcpy(&bits, &value, sizeof bits);
            Put32(out, bits);
            return;
        }
        case ColumnType::Double:
            PutDouble(out, ParseNumber<double>(column, text));
            return;
        case ColumnType::DateTime:
            PutDouble(out, ParseDate(column, text));
            return;
        case ColumnType::Currency: {
            // Currency has four decimal places whatever the column's scale says: "12.34" becomes
            // 123400.
            const ScaledDecimal value = ParseScaled(column, text, 4);
            // Two's complement reaches one further below zero than above.
            const auto limit = static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max()) + (value.negative ? 1 : 0);
            if (value.magnitude > limit) Reject(column, text, "out of range for Currency");
            const auto magnitude = static_cast<std::uint64_t>(value.magnitude);
            // Negating in unsigned arithmetic also handles the lowest value: a magnitude of 2^63
            // maps to itself, which is the smallest signed 64-bit number.
            Put64(out, value.negative ? ~magnitude + 1 : magnitude);
            return;
        }
        case ColumnType::Decimal: {
            const ScaledDecimal value = ParseScaled(column, text, column.scale);
            // The count includes the zeros added to reach the scale, so "123" at scale 2 needs a
            // precision of 5.
            if (value.digits > column.precision) Reject(column, text, "more digits than the column's precision");
            out[0] = value.negative && value.magnitude != 0 ? 0x80 : 0x00;
            // Four 32-bit little-endian words, the most significant first.
            for (int word = 0; word < 4; ++word) {
                // Word 0, the lowest, goes to out + 13 and word 3 to out + 1.
                Put32(out + 1 + 4 * (3 - word), static_cast<std::uint32_t>(value.magnitude >> (32 * word)));
            }
            return;
        }
        case ColumnType::ReplicationId:
            EncodeGuid(column, text, out);
            return;
        case ColumnType::YesNo:
        case ColumnType::Text:
        case ColumnType::Ole:
        case ColumnType::Memo:
            break;
    }
    // Reached by the types without a fixed size; a mistake in the calling code, hence not the
    // runtime_error used for bad text.
    throw std::logic_error("not a fixed-size column type");
}

}  // namespace accesswriter
