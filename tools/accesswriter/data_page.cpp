// SPDX-License-Identifier: GPL-3.0-or-later
#include "data_page.h"

#include <algorithm>

#include "little_endian.h"

namespace accesswriter {

namespace {

// A row is addressed by one byte, so no page holds more rows than that can number.
constexpr std::size_t kMaxRowsPerPage = 255;

}  // namespace

// Only a reference to the format is kept, so it must outlive the page.
DataPage::DataPage(const JetFormat& format) : format_(format), bytes_(format.pageSize) { Reset(0); }

void DataPage::Reset(std::uint32_t owner) {
    std::fill(bytes_.begin(), bytes_.end(), 0);
    bytes_[0] = 0x01;
    bytes_[1] = 0x01;
    Put32(&bytes_[4], owner);
    rowCount_ = 0;
    rowsStart_ = format_.pageSize;
}

std::size_t DataPage::FreeSpace() const {
    // The gap between the end of the offset table, at two bytes per row, and the lowest row.
    return rowsStart_ - format_.dataHeaderSize - 2 * rowCount_;
}

bool DataPage::Fits(std::size_t rowSize) const {
    // The extra 2 bytes are for the row's own entry in the offset table.
    return rowCount_ < kMaxRowsPerPage && rowSize + 2 <= FreeSpace();
}

std::uint8_t* DataPage::AddRow(std::size_t rowSize, unsigned& rowNumber) {
    // Without a prior Fits check this could run into the offset table or wrap below zero.
    rowsStart_ -= rowSize;
    Put16(&bytes_[format_.dataHeaderSize + 2 * rowCount_], static_cast<std::uint32_t>(rowsStart_));
    rowNumber = static_cast<unsigned>(rowCount_++);
    return &bytes_[rowsStart_];
}

const std::uint8_t* DataPage::Bytes() {
    // Free space and row count are written to the header only here, so the buffer is not a
    // finished page before this call.
    Put16(&bytes_[2], static_cast<std::uint32_t>(FreeSpace()));
    Put16(&bytes_[format_.dataRowCountOffset], static_cast<std::uint32_t>(rowCount_));
    return bytes_.data();
}

}  // namespace accesswriter
