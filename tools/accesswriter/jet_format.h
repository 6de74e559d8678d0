// SPDX-License-Identifier: GPL-3.0-or-later
// Sizes and offsets that differ between the file generations, chosen once per file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "access_database.h"

namespace accesswriter {

struct JetFormat {
    FileFormat format;
    std::size_t pageSize;
    std::uint8_t versionByte;          // header 0x14
    std::size_t headerEncryptedSize;   // bytes from 0x18 under the fixed RC4 key
    std::size_t passwordSize;          // at 0x42
    // Data pages: row count offset; the row offset table follows it.
    std::size_t dataRowCountOffset;
    std::size_t dataHeaderSize;        // bytes before the row offset table
    // Rows: width of the column count, of variable column offsets and counts.
    std::size_t rowCountFieldSize;
    // Table definition block.
    std::size_t tdefRowCountOffset;
    std::size_t tdefTableTypeOffset;
    std::size_t tdefBlockSize;         // up to and including the two usage map pointers
    std::size_t columnBlockSize;
    std::size_t columnNameLengthSize;
    bool unicodeText;                  // UCS-2 (Jet 4) or code page bytes (Jet 3)
    std::size_t maxRowSize;            // largest row a data page may hold
    std::size_t usageMapRowSize;       // inline bitmap map row: type, start page, bitmap
    std::size_t usageMapPageBits;      // pages one 0x05 map page covers
};

inline constexpr JetFormat kJet4{
    FileFormat::Jet4, 4096, 0x01, 128, 40,
    12, 14,
    2,
    16, 40, 63, 25, 2,
    true,
    4060,
    69,
    (4096 - 4) * 8,
};

inline constexpr JetFormat kJet3{
    FileFormat::Jet3, 2048, 0x00, 126, 20,
    8, 10,
    1,
    12, 20, 43, 18, 1,
    false,
    2036,
    133,
    (2048 - 4) * 8,
};

inline constexpr JetFormat kAce = [] {
    JetFormat format = kJet4;
    format.format = FileFormat::Ace;
    format.versionByte = 0x03;
    return format;
}();

inline const JetFormat& FormatOf(FileFormat format) {
    switch (format) {
        case FileFormat::Jet3: return kJet3;
        case FileFormat::Jet4: return kJet4;
        case FileFormat::Ace: break;
    }
    return kAce;
}

}  // namespace accesswriter
