#pragma once

#include <cstdint>
#include <vector>

namespace velmora::access {

// Room for every page of an encoded file, filled a page at a time as pages are first read.
// An anonymous mapping: untouched pages cost no memory, and a page once decoded stays put,
// so views into it stay valid while other pages are decoded.
class DecodedPages {
public:
  DecodedPages(std::uint32_t pageCount, std::uint32_t pageSize);
  ~DecodedPages();
  DecodedPages(const DecodedPages&) = delete;
  DecodedPages& operator=(const DecodedPages&) = delete;

  bool Has(std::uint32_t page) const { return decoded_[page] != 0; }
  std::uint8_t* Slot(std::uint32_t page) { return base_ + std::size_t{page} * pageSize_; }
  void MarkDecoded(std::uint32_t page) { decoded_[page] = 1; }
  // Gives the memory of pages [first, first + count) back; they are decoded again if read.
  void Release(std::uint32_t first, std::uint32_t count);

private:
  std::uint8_t* base_ = nullptr;
  std::size_t length_ = 0;
  std::uint32_t pageSize_;
  std::vector<std::uint8_t> decoded_;
};

}  // namespace velmora::access
