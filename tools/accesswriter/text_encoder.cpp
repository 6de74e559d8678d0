// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_encoder.h"

#include <iconv.h>

#include <stdexcept>

namespace accesswriter {

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;

[[noreturn]] void BadUtf8() { throw std::runtime_error("text is not valid UTF-8"); }

}  // namespace

// Decodes one code point per pass and checks it before appending. When it throws, out already
// holds the units of the text before the bad sequence.
void AppendUtf16(std::string_view utf8, std::u16string& out) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            BadUtf8();
        }
        // Catches a sequence cut off by the end of the text before its missing bytes are read: in
        // 5 bytes, a three-byte lead at index 3 gives 3 + 2 >= 5.
        if (i + extra >= utf8.size() && extra > 0) BadUtf8();
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) BadUtf8();
            // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms (C0 80 yields 0, below the 0x80 that two bytes require), values
        // past the Unicode range and lone surrogates, which would be mistaken for halves of a
        // pair.
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) BadUtf8();
        if (code >= 0x10000) {
            // U+1F600 becomes 0xF600 here, which splits into 0xD83D and 0xDE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += extra + 1;
    }
}

TextEncoder::TextEncoder(const JetFormat& format, int codePage) : unicode_(format.unicodeText) {
    // converter_ stays null for Unicode formats, so the destructor has nothing to close.
    if (unicode_) return;
    const std::string name = "CP" + std::to_string(codePage);
    iconv_t converter = iconv_open(name.c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("code page " + std::to_string(codePage) + " is not available");
    }
    converter_ = converter;
}

TextEncoder::~TextEncoder() {
    if (converter_ != nullptr) iconv_close(static_cast<iconv_t>(converter_));
}

std::size_t TextEncoder::Encode(std::string_view utf8, bool compress, std::string& out) {
    out.clear();
    if (!unicode_) {
        // Each UTF-8 byte becomes at most two code page bytes here (GBK and single-byte pages).
        out.resize(utf8.size() * 2 + 4);
        auto converter = static_cast<iconv_t>(converter_);
        // Puts the converter back in its initial state, as an earlier call may have thrown partway
        // through a text.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(utf8.data());
        std::size_t inLeft = utf8.size();
        char* to = out.data();
        std::size_t toLeft = out.size();
        if (iconv(converter, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1)) {
            throw std::runtime_error("text cannot be stored in the database's code page: " + std::string(utf8));
        }
        // toLeft is the unused room: "abc" gets 10 bytes, leaves 7 and ends with 3.
        out.resize(out.size() - toLeft);
        return out.size();
    }
    units_.clear();
    AppendUtf16(utf8, units_);
    bool oneByte = compress && units_.size() > 0;
    for (char16_t unit : units_) {
        // One unit outside 1 to 0xFF rules out the short form for the whole text. Zero is excluded
        // because a zero byte there switches to two-byte characters.
        if (unit == 0 || unit > 0xFF) {
            oneByte = false;
            break;
        }
    }
    if (oneByte) {
        // Compressed form: a 0xFF 0xFE mark, then one byte per character.
        out.reserve(units_.size() + 2);
        out.push_back('\xFF');
        out.push_back('\xFE');
        for (char16_t unit : units_) out.push_back(static_cast<char>(unit));
        // Counts characters, not bytes: "abc" returns 3 although out holds 5 bytes with the mark.
        return units_.size();
    }
    // Plain UCS-2 beginning with U+FEFF would read as the compression mark, so such a value
    // goes in the compressed form that switches straight to two-byte characters.
    if (!units_.empty() && units_.front() == kByteOrderMark) out.append("\xFF\xFE\x00", 3);
    out.reserve(out.size() + units_.size() * 2);
    for (char16_t unit : units_) {
        out.push_back(static_cast<char>(unit & 0xFF));
        out.push_back(static_cast<char>(unit >> 8));
    }
    return units_.size();
}

}  // namespace accesswriter
