// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes the writer stores for single values, where the readers we compare against cannot
// tell: both read a Date/Time before 1899-12-30 with a time of day wrongly, and neither shows
// which text form was chosen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "calculated_value.h"
#include "jet_format.h"
#include "text_encoder.h"
#include "value_encoder.h"

using accesswriter::Column;
using accesswriter::ColumnType;

namespace {

// Two lower-case digits per byte in storage order, so the expected strings can be read against the
// file layout. `pair` has room for the digits and the terminator snprintf writes.
std::string Hex(const std::uint8_t* bytes, std::size_t size) {
    std::string text;
    char pair[3];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// Going through uint8_t keeps bytes above 0x7F positive; a signed char would be widened and no
// longer print as two digits.
std::string Hex(const std::string& bytes) { return Hex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()); }

TEST(StoredBytes, FixedSizeValues) {
    struct Case {
        Column column;
        const char* text;
        const char* hex;
    };
    // Numbers are little-endian: 305419896 is 0x12345678 and is stored as 78 56 34 12. Currency is
    // an integer count of ten-thousandths, so "1" is 10000 or 0x2710, and "-0.0001" is -1 with all
    // bits set. A GUID has its first three groups byte-reversed and the rest in written order.
    // Each 32-bit word of a Decimal is little-endian too: 4294967296 is 2^32 and puts 1 in the
    // third word.
    const Case cases[] = {
        {{"b", ColumnType::Byte}, "200", "c8"},
        {{"i", ColumnType::Integer}, "-2", "feff"},
        {{"l", ColumnType::LongInteger}, "305419896", "78563412"},
        {{"c", ColumnType::Currency}, "1", "1027000000000000"},
        {{"c", ColumnType::Currency}, "-0.0001", "ffffffffffffffff"},
        {{"s", ColumnType::Single}, "1.5", "0000c03f"},
        {{"d", ColumnType::Double}, "-2", "00000000000000c0"},
        // Days since 1899-12-30: 1900-01-01 is day 2.0, noon adds one half.
        {{"t", ColumnType::DateTime}, "1900-01-01 12:00:00", "0000000000000440"},
        // Before 1899-12-30 the days count down but the time still counts forward:
        // 1899-12-29 06:00 is -1.25, not -0.75.
        {{"t", ColumnType::DateTime}, "1899-12-29 06:00:00", "000000000000f4bf"},
        {{"g", ColumnType::ReplicationId}, "{00112233-4455-6677-8899-AABBCCDDEEFF}", "33221100554477668899aabbccddeeff"},
        // Sign byte, then the 128-bit magnitude as 32-bit words, most significant first.
        {{"n", ColumnType::Decimal, 0, 10, 1}, "-1.5", "80" "00000000" "00000000" "00000000" "0f000000"},
        {{"n", ColumnType::Decimal, 0, 28, 0}, "4294967296", "00" "00000000" "00000000" "01000000" "00000000"},
    };
    for (const Case& c : cases) {
        // The encoder gets a bare pointer with no length, so the buffer must have exactly the size
        // FixedSize gives for the type.
        std::vector<std::uint8_t> out(accesswriter::FixedSize(c.column.type));
        accesswriter::EncodeFixedValue(c.column, c.text, out.data());
        // The whole buffer is compared, so bytes the encoder fails to write show up as well.
        EXPECT_EQ(Hex(out.data(), out.size()), c.hex) << c.text;
    }
}

TEST(StoredBytes, ValuesAColumnCannotHoldAreRefused) {
    struct Case {
        Column column;
        const char* text;
    };
    // Many cases sit just past a limit. 922337203685477.5808 times 10000 is 2^63, one more than a
    // signed 64-bit integer holds. 1234.5 at scale 2 is 1234.50, six digits for a precision of
    // five. Others would need rounding (1.00001), name a day that does not exist (2023 is no leap
    // year), or break the expected form, as the GUID that is one digit short.
    const Case cases[] = {
        {{"b", ColumnType::Byte}, "256"},
        {{"b", ColumnType::Byte}, "-1"},
        {{"i", ColumnType::Integer}, "32768"},
        {{"l", ColumnType::LongInteger}, "2147483648"},
        {{"l", ColumnType::LongInteger}, "12abc"},
        {{"c", ColumnType::Currency}, "1.00001"},
        {{"c", ColumnType::Currency}, "922337203685477.5808"},
        {{"d", ColumnType::Double}, "pi"},
        {{"t", ColumnType::DateTime}, "2023-02-29"},
        {{"t", ColumnType::DateTime}, "2024-01-01 24:00:00"},
        {{"t", ColumnType::DateTime}, "01/02/2024"},
        {{"g", ColumnType::ReplicationId}, "{00112233-4455-6677-8899-AABBCCDDEEF}"},
        {{"g", ColumnType::ReplicationId}, "00112233-4455-6677-8899+AABBCCDDEEFF"},
        {{"n", ColumnType::Decimal, 0, 5, 2}, "1234.5"},
        {{"n", ColumnType::Decimal, 0, 5, 2}, "1.234"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out(accesswriter::FixedSize(c.column.type));
        // A throw is all that is asked for; what the buffer holds afterwards is not checked.
        EXPECT_THROW(accesswriter::EncodeFixedValue(c.column, c.text, out.data()), std::runtime_error) << c.text;
    }
}

TEST(StoredBytes, TextForms) {
    struct Case {
        const accesswriter::JetFormat* format;
        int codePage;
        bool compress;
        const char* text;
        const char* hex;
        // The count the encoder returns, in units of the stored form and without the mark. For Jet
        // 4 these are UTF-16 units; for Jet 3 they are bytes of the code page, so the two Chinese
        // characters in code page 936 count as 4.
        std::size_t characters;
    };
    // Compression is all or nothing in these cases: in "a中" the second character needs two bytes,
    // so the "a" is stored as 61 00 too and no mark is written. Empty text gets no mark either. In
    // the U+FEFF case the mark is followed by a 00 byte that switches to two-byte units, and
    // neither of these is counted.
    const Case cases[] = {
        // One byte per character behind the 0xFF 0xFE mark when every character fits.
        {&accesswriter::kJet4, 1252, true, "Ab", "fffe4162", 2},
        {&accesswriter::kJet4, 1252, true, "é", "fffee9", 1},
        {&accesswriter::kJet4, 1252, false, "Ab", "41006200", 2},
        {&accesswriter::kJet4, 1252, true, "a中", "61002d4e", 2},
        {&accesswriter::kJet4, 1252, true, "", "", 0},
        // An emoji is a surrogate pair: two UTF-16 units, both counted.
        {&accesswriter::kJet4, 1252, true, "😀", "3dd800de", 2},
        // Plain UCS-2 starting with U+FEFF would read as the mark: switch modes at once.
        {&accesswriter::kJet4, 1252, false, "\xEF\xBB\xBFx", "fffe00fffe7800", 2},
        {&accesswriter::kJet3, 936, true, "员工", "d4b1b9a4", 4},
        {&accesswriter::kJet3, 1252, true, "é", "e9", 1},
    };
    for (const Case& c : cases) {
        // Format and code page are fixed when an encoder is made, so each case needs its own.
        accesswriter::TextEncoder encoder(*c.format, c.codePage);
        std::string out;
        EXPECT_EQ(encoder.Encode(c.text, c.compress, out), c.characters) << c.text;
        EXPECT_EQ(Hex(out), c.hex) << c.text;
    }
}

TEST(StoredBytes, TextThatCannotBeStoredIsRefused) {
    // Two encoders for two kinds of refusal: the first is given malformed UTF-8, the second valid
    // text that its code page has no character for.
    accesswriter::TextEncoder unicode(accesswriter::kJet4, 1252);
    accesswriter::TextEncoder chinese(accesswriter::kJet3, 936);
    std::string out;
    // C3 opens a two-byte sequence, but the text ends there. In the next lines C0 AF spells "/" in
    // two bytes where one would do, and ED A0 80 encodes U+D800, half of a surrogate pair.
    EXPECT_THROW(unicode.Encode("bad \xC3", true, out), std::runtime_error);      // cut off
    EXPECT_THROW(unicode.Encode("\xC0\xAF", true, out), std::runtime_error);      // overlong
    EXPECT_THROW(unicode.Encode("\xED\xA0\x80", true, out), std::runtime_error);  // lone surrogate
    EXPECT_THROW(chinese.Encode("😀", true, out), std::runtime_error);            // not in GBK
}

// A calculated column's cell: 16 zero bytes, the result's length, the result, 3 zero bytes;
// the result in the form Access gives each result type.
TEST(StoredBytes, CalculatedResultsAreWrapped) {
    using accesswriter::Calculation;
    // 32 hex digits are the 16 leading zero bytes.
    const std::string head(32, '0');
    const std::string tail = "000000";
    struct Case {
        // The column's own type and the result type inside Calculation may differ, and the stored
        // form follows the result type. A Currency result in a Double column is still a scaled
        // integer, and a Yes/No result in an Integer column is a single byte.
        Column column;
        const char* text;
        const char* result;  // hex, between the length and the trailer
    };
    // 83333.3333 is 833333333 ten-thousandths, or 0x31aba855. The first two OLE DECIMAL cases
    // share the magnitude 192307692307692 and differ only in scale, 10 against 16, and in the sign
    // byte. The Text result is compressed behind its mark, while the Memo result is plain two-byte
    // text.
    const Case cases[] = {
        {{"t", ColumnType::Text, 20, 18, 0, Calculation{"x", ColumnType::Text}}, "Wayne, Bruce", "fffe5761796e652c204272756365"},
        {{"t", ColumnType::Text, 20, 18, 0, Calculation{"x", ColumnType::Text}}, "", ""},
        {{"m", ColumnType::Text, 20, 18, 0, Calculation{"x", ColumnType::Memo}}, "Doe", "44006f006500"},
        {{"y", ColumnType::Integer, 0, 18, 0, Calculation{"x", ColumnType::YesNo}}, "1", "ff"},
        {{"y", ColumnType::Integer, 0, 18, 0, Calculation{"x", ColumnType::YesNo}}, "0", "00"},
        {{"l", ColumnType::LongInteger, 0, 18, 0, Calculation{"x", ColumnType::LongInteger}}, "12", "0c000000"},
        {{"c", ColumnType::Double, 0, 18, 0, Calculation{"x", ColumnType::Currency}}, "83333.3333", "55a8ab3100000000"},
        {{"s", ColumnType::Decimal, 0, 18, 0, Calculation{"x", ColumnType::Single}}, "1.5", "0000c03f"},
        {{"d", ColumnType::Double, 0, 18, 0, Calculation{"x", ColumnType::Double}}, "-2", "00000000000000c0"},
        {{"t", ColumnType::DateTime, 0, 18, 0, Calculation{"x", ColumnType::DateTime}}, "1900-01-01 12:00:00", "0000000000000440"},
        // OLE DECIMAL: type 14, scale, sign, high 32 bits, low 64 bits.
        {{"n", ColumnType::Double, 0, 18, 10, Calculation{"x", ColumnType::Decimal}}, "19230.7692307692", "0e000a0000000000ec04b01fe7ae0000"},
        {{"n", ColumnType::Decimal, 0, 18, 16, Calculation{"x", ColumnType::Decimal}}, "-0.0192307692307692", "0e00108000000000ec04b01fe7ae0000"},
        {{"n", ColumnType::Decimal, 0, 18, 0, Calculation{"x", ColumnType::Decimal}}, "79228162514264337593543950335", "0e000000ffffffffffffffffffffffff"},
    };
    accesswriter::TextEncoder text(accesswriter::kAce, 1252);
    // Kept across the cases and compared whole, so each call must replace what the last one left.
    std::string out;
    for (const Case& c : cases) {
        accesswriter::EncodeCalculatedValue(c.column, c.text, text, out);
        // Two hex digits make a byte. "Wayne, Bruce" is 12 characters plus the 2-byte mark, so its
        // length is 14 and prints as "0e000000": little-endian, with the upper two bytes zero
        // because these results are all short.
        const std::size_t length = std::string(c.result).size() / 2;
        char lengthHex[9];
        std::snprintf(lengthHex, sizeof lengthHex, "%02x%02x%02x%02x", static_cast<unsigned>(length & 0xFF),
                      static_cast<unsigned>(length >> 8 & 0xFF), 0u, 0u);
        // For the LongInteger "12" the cell is 16 zero bytes, 04000000, 0c000000 and 3 zero bytes,
        // 27 bytes in all.
        EXPECT_EQ(Hex(out), head + lengthHex + c.result + tail) << c.text;
    }
    // One more than the largest case above, which fills all 96 bits of the magnitude; this value
    // would need a 97th.
    const Column decimal{"n", ColumnType::Double, 0, 18, 0, Calculation{"x", ColumnType::Decimal}};
    EXPECT_THROW(accesswriter::EncodeCalculatedValue(decimal, "79228162514264337593543950336", text, out), std::runtime_error);
    // The column's length limit holds for a calculated text as well: three characters are allowed
    // and "four" has four.
    const Column shortText{"t", ColumnType::Text, 3, 18, 0, Calculation{"x", ColumnType::Text}};
    EXPECT_THROW(accesswriter::EncodeCalculatedValue(shortText, "four", text, out), std::runtime_error);
}

}  // namespace
