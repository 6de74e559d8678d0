#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

// A growable UTF-8 text for pages of hundreds of megabytes. Backed by realloc: large blocks
// live in their own mappings that glibc grows with mremap, so growing never holds the old
// and the new copy at once, and untouched spare capacity costs no resident memory.
class PageText {
public:
  PageText() = default;
  ~PageText();
  PageText(PageText&& other) noexcept;
  PageText& operator=(PageText&& other) noexcept;
  PageText(const PageText&) = delete;
  PageText& operator=(const PageText&) = delete;

  void Append(std::string_view text) {
    if (text.size() > capacity_ - size_) Grow(text.size());
    if (!text.empty()) __builtin_memcpy(data_ + size_, text.data(), text.size());
    size_ += text.size();
  }
  void Append(char c) {
    if (size_ == capacity_) Grow(1);
    data_[size_++] = c;
  }
  // Makes room for at least `extra` more bytes and returns where they start; Commit(n) then
  // counts n of them as written.
  char* Reserve(std::size_t extra) {
    if (extra > capacity_ - size_) Grow(extra);
    return data_ + size_;
  }
  void Commit(std::size_t written) { size_ += written; }

  std::string_view View() const { return {data_ ? data_ : "", size_}; }
  const char* Data() const { return data_ ? data_ : ""; }
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }

private:
  void Grow(std::size_t extra);

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace velmora
