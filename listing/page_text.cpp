#include "page_text.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace velmora {

PageText::~PageText() { std::free(data_); }

PageText::PageText(PageText&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

PageText& PageText::operator=(PageText&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void PageText::Grow(std::size_t extra) {
  std::size_t wanted = size_ + extra;
  std::size_t next = capacity_ < 4096 ? 4096 : capacity_ + capacity_ / 2;
  if (next < wanted) next = wanted;
  void* grown = std::realloc(data_, next);
  if (!grown) throw std::bad_alloc();
  data_ = static_cast<char*>(grown);
  capacity_ = next;
}

}  // namespace velmora
