// SPDX-License-Identifier: GPL-3.0-or-later
// Text as a file generation stores it: Jet 4 in UCS-2 (little-endian UTF-16 code units,
// optionally in the compressed one-byte form), Jet 3 in the database's code page.
#pragma once

#include <string>
#include <string_view>

#include "jet_format.h"

namespace accesswriter {

class TextEncoder {
public:
    TextEncoder(const JetFormat& format, int codePage);
    ~TextEncoder();
    TextEncoder(const TextEncoder&) = delete;
    TextEncoder& operator=(const TextEncoder&) = delete;

    // Replaces `out` with the stored bytes of `utf8` and returns its length in the units a
    // Text column's size counts (UTF-16 code units, or code page bytes). `compress` asks for
    // the compressed form where it applies. Throws on text that is not UTF-8 or not in the
    // code page.
    std::size_t Encode(std::string_view utf8, bool compress, std::string& out);

private:
    bool unicode_;
    void* converter_ = nullptr;  // iconv_t, Jet 3 only
    std::u16string units_;       // reused between calls
};

// Appends the UTF-16 code units of `utf8` to `out`; throws on malformed UTF-8.
void AppendUtf16(std::string_view utf8, std::u16string& out);

}  // namespace accesswriter
