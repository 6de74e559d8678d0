#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora::access {

// The bytes of a database: a read-only mapping of the file (never written, so its contents
// and modification time stay as they were), or a copy held in memory.
class FileBytes {
public:
  static FileBytes Map(const std::string& path);  // throws std::system_error
  static FileBytes Copy(std::span<const std::uint8_t> bytes);
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&&) = delete;
  ~FileBytes();

  std::span<const std::uint8_t> bytes() const { return view_; }
  // Maps a range in one go ahead of a scan, instead of one page fault at a time. A hint:
  // ranges outside the file and kernels without the call are ignored.
  void Prefetch(std::size_t offset, std::size_t length) const;
  // Lets the kernel drop a mapped range read once (pages decoded elsewhere); the next read
  // maps it in again. A hint, as Prefetch.
  void Release(std::size_t offset, std::size_t length) const;

private:
  FileBytes() = default;
  void* mapping_ = nullptr;
  std::size_t mappedLength_ = 0;
  std::vector<std::uint8_t> owned_;
  std::span<const std::uint8_t> view_;
};

}  // namespace velmora::access
