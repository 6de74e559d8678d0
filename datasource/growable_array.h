#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace velmora {

// A growable array of plain values backed by realloc. Large blocks live in their own
// mappings that glibc grows with mremap, so growing never holds two copies at once and
// untouched spare capacity costs no resident memory: a table snapshot stays near its size.
template <class T>
class GrowableArray {
  static_assert(std::is_trivially_copyable_v<T>);

public:
  GrowableArray() = default;
  ~GrowableArray() { std::free(data_); }
  GrowableArray(const GrowableArray&) = delete;
  GrowableArray& operator=(const GrowableArray&) = delete;

  void PushBack(T value) {
    if (size_ == capacity_) Grow(1);
    data_[size_++] = value;
  }
  void Append(const T* values, std::size_t count) {
    if (count > capacity_ - size_) Grow(count);
    if (count != 0) std::memcpy(data_ + size_, values, count * sizeof(T));
    size_ += count;
  }
  // Gives back the spare capacity once nothing more will be added.
  void ShrinkToFit() {
    if (size_ == capacity_ || size_ == 0) return;
    if (void* shrunk = std::realloc(data_, size_ * sizeof(T))) {
      data_ = static_cast<T*>(shrunk);
      capacity_ = size_;
    }
  }

  const T& operator[](std::size_t index) const { return data_[index]; }
  const T* Data() const { return data_; }
  std::size_t Size() const { return size_; }

private:
  void Grow(std::size_t extra) {
    std::size_t wanted = size_ + extra;
    std::size_t next = capacity_ < 1024 ? 1024 : capacity_ + capacity_ / 2;
    if (next < wanted) next = wanted;
    if (next > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    void* grown = std::realloc(data_, next * sizeof(T));
    if (!grown) throw std::bad_alloc();
    data_ = static_cast<T*>(grown);
    capacity_ = next;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace velmora
