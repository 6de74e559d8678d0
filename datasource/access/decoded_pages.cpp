#include "access/decoded_pages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace velmora::access {

DecodedPages::DecodedPages(std::uint32_t pageCount, std::uint32_t pageSize)
    : length_(std::size_t{pageCount} * pageSize), pageSize_(pageSize), decoded_(pageCount, 0) {
  if (length_ == 0) return;
  void* p = ::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) throw std::system_error(errno, std::generic_category());
  base_ = static_cast<std::uint8_t*>(p);
}

DecodedPages::~DecodedPages() {
  if (base_ != nullptr) ::munmap(base_, length_);
}

void DecodedPages::Release(std::uint32_t first, std::uint32_t count) {
  if (first >= decoded_.size()) return;
  count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(decoded_.size()) - first);
  std::fill_n(decoded_.begin() + first, count, 0);
  ::madvise(Slot(first), std::size_t{count} * pageSize_, MADV_DONTNEED);
}

}  // namespace velmora::access
