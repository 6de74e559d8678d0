// SPDX-License-Identifier: GPL-3.0-or-later
// A page of rows: header, row offset table growing down from the header, rows growing up
// from the page end. Table data, long values and usage maps all live in such pages.
#pragma once

#include <cstdint>
#include <vector>

#include "jet_format.h"

namespace accesswriter {

// Long value pages carry the bytes "LVAL" where a data page names its table.
inline constexpr std::uint32_t kLongValueOwner = 0x4C41564C;

class DataPage {
public:
    explicit DataPage(const JetFormat& format);

    // Starts an empty page owned by the table whose definition is on page `owner`.
    void Reset(std::uint32_t owner);
    bool Fits(std::size_t rowSize) const;
    std::size_t RowCount() const { return rowCount_; }
    std::size_t FreeSpace() const;
    // Returns the new row's number on this page; the caller checked Fits.
    std::uint8_t* AddRow(std::size_t rowSize, unsigned& rowNumber);
    // The finished page bytes (header completed).
    const std::uint8_t* Bytes();

private:
    const JetFormat& format_;
    std::vector<std::uint8_t> bytes_;
    std::size_t rowCount_ = 0;
    std::size_t rowsStart_ = 0;  // offset of the lowest row so far
};

}  // namespace accesswriter
