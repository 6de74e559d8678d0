// SPDX-License-Identifier: GPL-3.0-or-later
#include "usage_map.h"

#include <algorithm>

#include "little_endian.h"

namespace accesswriter {

namespace {

void SetBit(std::uint8_t* bitmap, std::uint32_t bit) { bitmap[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8)); }

}  // namespace

// pages must be in ascending order: the span is taken from its first and last entries, and the
// loop below relies on pages of one range standing together.
std::string BuildUsageMap(PageFile& file, const JetFormat& format, const std::vector<std::uint32_t>& pages) {
    std::string row(format.usageMapRowSize, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(row.data());
    // Five bytes go to the type and the start page. A 69-byte row leaves 512 bits, so pages 1000
    // to 1511 fit inline, while 1000 to 1512 need map pages.
    const std::uint32_t inlineBits = static_cast<std::uint32_t>((format.usageMapRowSize - 5) * 8);
    if (pages.empty()) return row;
    if (pages.back() - pages.front() < inlineBits) {
        bytes[0] = 0x00;
        Put32(bytes + 1, pages.front());
        for (std::uint32_t page : pages) SetBit(bytes + 5, page - pages.front());
        return row;
    }
    const auto pageBits = static_cast<std::uint32_t>(format.usageMapPageBits);
    // One pointer per range from page 0 up to the last page used.
    const std::size_t mapCount = pages.back() / pageBits + 1;
    row.assign(std::max(format.usageMapRowSize, 1 + 4 * mapCount), '\0');
    bytes = reinterpret_cast<std::uint8_t*>(row.data());
    bytes[0] = 0x01;
    std::vector<std::uint8_t> mapPage(format.pageSize);
    auto next = pages.begin();
    while (next != pages.end()) {
        // Ranges without a page in the list are passed over; they get no map page and their
        // pointer stays 0.
        const std::uint32_t index = *next / pageBits;
        std::fill(mapPage.begin(), mapPage.end(), 0);
        mapPage[0] = 0x05;
        mapPage[1] = 0x01;
        for (; next != pages.end() && *next / pageBits == index; ++next) SetBit(&mapPage[4], *next - index * pageBits);
        const std::uint32_t at = file.Allocate();
        file.Write(at, mapPage.data());
        Put32(bytes + 1 + 4 * index, at);
    }
    return row;
}

}  // namespace accesswriter
