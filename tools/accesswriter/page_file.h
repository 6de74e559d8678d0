// SPDX-License-Identifier: GPL-3.0-or-later
// The output file seen as numbered pages: pages are handed out in order and written at
// their place whenever they are complete, so a table of any size streams through a few
// page buffers instead of being held in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "jet_format.h"
#include "page_encryption.h"

namespace accesswriter {

class PageFile {
public:
    // `encryption` (may be null) encrypts every page but the header as it is written.
    PageFile(const std::string& path, const JetFormat& format, PageEncryption* encryption);
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    std::uint32_t Allocate() { return nextPage_++; }
    std::uint32_t PageCount() const { return nextPage_; }
    // `bytes` holds exactly one page.
    void Write(std::uint32_t page, const std::uint8_t* bytes);
    // Flushes and closes; throws if anything failed on the way.
    void Finish();

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::size_t pageSize_;
    std::uint32_t nextPage_ = 0;
    PageEncryption* encryption_;
    std::vector<std::uint8_t> encrypted_;
};

}  // namespace accesswriter
