// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace accesswriter {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    // Takes the reason from errno, which strerror turns into readable text after the path.
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

PageFile::PageFile(const std::string& path, const JetFormat& format, PageEncryption* encryption)
    : path_(path), pageSize_(format.pageSize), encryption_(encryption) {
    if (encryption_ != nullptr) encrypted_.resize(pageSize_);
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) Fail("cannot create", path);
}

PageFile::~PageFile() {
    // The file is still open here only if Finish did not run; a close error is dropped.
    if (file_ != nullptr) std::fclose(file_);
}

void PageFile::Write(std::uint32_t page, const std::uint8_t* bytes) {
    // Pages are written by position, so they may arrive in any order: with 4,096-byte pages, page
    // 3 starts at byte 12,288.
    const auto offset = static_cast<off_t>(page) * static_cast<off_t>(pageSize_);
    // Encryption goes into a separate buffer, so the caller's page keeps its plain bytes.
    if (encryption_ != nullptr && page != 0) {
        encryption_->Encrypt(page, bytes, encrypted_.data());
        bytes = encrypted_.data();
    }
    if (fseeko(file_, offset, SEEK_SET) != 0 || std::fwrite(bytes, 1, pageSize_, file_) != pageSize_) {
        Fail("cannot write", path_);
    }
}

void PageFile::Finish() {
    std::FILE* file = file_;
    // Cleared before the checks below can throw, so the destructor does not close the handle
    // again.
    file_ = nullptr;
    if (std::fflush(file) != 0) {
        std::fclose(file);
        Fail("cannot write", path_);
    }
    if (std::fclose(file) != 0) Fail("cannot close", path_);
}

}  // namespace accesswriter
