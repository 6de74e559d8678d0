#include "access/file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace velmora::access {

FileBytes FileBytes::Map(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category());
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int error = S_ISREG(st.st_mode) ? errno : EINVAL;  // a folder or device is no database
    ::close(fd);
    throw std::system_error(error, std::generic_category());
  }
  FileBytes result;
  if (st.st_size > 0) {
    void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) {
      int error = errno;
      ::close(fd);
      throw std::system_error(error, std::generic_category());
    }
    result.mapping_ = p;
    result.mappedLength_ = static_cast<std::size_t>(st.st_size);
    result.view_ = {static_cast<const std::uint8_t*>(p), result.mappedLength_};
  }
  ::close(fd);
  return result;
}

FileBytes FileBytes::Copy(std::span<const std::uint8_t> bytes) {
  FileBytes result;
  result.owned_.assign(bytes.begin(), bytes.end());
  result.view_ = result.owned_;
  return result;
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : mapping_(other.mapping_), mappedLength_(other.mappedLength_),
      owned_(std::move(other.owned_)), view_(other.view_) {
  if (mapping_ == nullptr) view_ = owned_;
  other.mapping_ = nullptr;
  other.mappedLength_ = 0;
  other.view_ = {};
}

FileBytes::~FileBytes() {
  if (mapping_ != nullptr) ::munmap(mapping_, mappedLength_);
}

void FileBytes::Prefetch(std::size_t offset, std::size_t length) const {
#ifdef MADV_POPULATE_READ
  if (mapping_ == nullptr || offset >= mappedLength_) return;
  std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::size_t start = offset / page * page;
  std::size_t end = std::min(mappedLength_, offset + length);
  ::madvise(static_cast<char*>(mapping_) + start, end - start, MADV_POPULATE_READ);
#else
  (void)offset;
  (void)length;
#endif
}

void FileBytes::Release(std::size_t offset, std::size_t length) const {
  if (mapping_ == nullptr || offset >= mappedLength_) return;
  std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::size_t start = offset / page * page;
  std::size_t end = std::min(mappedLength_, offset + length);
  // The mapping is private and never written: dropping it loses nothing.
  ::madvise(static_cast<char*>(mapping_) + start, end - start, MADV_DONTNEED);
}

}  // namespace velmora::access
