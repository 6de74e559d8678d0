// SPDX-License-Identifier: GPL-3.0-or-later
// Memo and OLE values kept outside their row, on long value pages: one row on a shared page
// when the value fits a page, else a chain of page-sized pieces each naming the next.
#pragma once

#include <cstdint>
#include <string_view>

#include "data_page.h"
#include "page_file.h"

namespace accesswriter {

// Bytes of the field a row keeps for a long value, followed by the value itself when inline.
inline constexpr std::size_t kLongValueFieldSize = 12;

// Fills the field for a value stored in the row right after it.
void PutInlineLongValueField(std::uint8_t* field, std::size_t length);

class LongValueStore {
public:
    LongValueStore(PageFile& file, const JetFormat& format);

    // Stores `bytes` out of row and fills the field that points to it.
    void Store(std::string_view bytes, std::uint8_t* field);
    // Writes the page still being filled, if any.
    void Flush();

private:
    PageFile& file_;
    const JetFormat& format_;
    DataPage shared_;  // small values, several to a page
    std::uint32_t sharedPage_ = 0;
    bool sharedOpen_ = false;
    DataPage piece_;   // one piece of a chained value
};

}  // namespace accesswriter
