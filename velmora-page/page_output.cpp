#include "page_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace velmora {
namespace {

std::string WriteFailure(const std::string& path, int error) {
  return "无法写入文件 '" + path + "': " + std::strerror(error);
}

// 0, or the error that stopped the writing.
int WriteAll(int fd, std::string_view text) {
  // Bounded pieces: some file systems and pipes take less than asked for anyway.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), std::min(text.size(), kPiece));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// The temporary file's name, where a signal handler can reach it without allocating.
std::array<char, 4096> g_temporaryPath{};
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void RemoveTemporaryAndDie(int signal) {
  ::unlink(g_temporaryPath.data());
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Removes the temporary file unless it was renamed, on every way out, interrupts included.
class TemporaryFile {
public:
  explicit TemporaryFile(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    path_ = folder + "/." + name + ".XXXXXX";
    if (path_.size() >= g_temporaryPath.size()) throw std::runtime_error(WriteFailure(target, ENAMETOOLONG));
    // Blocked while the name is being set up, so a handler never sees half of it.
    sigset_t interrupts, previous;
    sigemptyset(&interrupts);
    for (int signal : kInterrupts) sigaddset(&interrupts, signal);
    sigprocmask(SIG_BLOCK, &interrupts, &previous);
    std::memcpy(g_temporaryPath.data(), path_.c_str(), path_.size() + 1);
    fd_ = ::mkstemp(g_temporaryPath.data());
    const int error = errno;
    if (fd_ >= 0) {
      path_ = g_temporaryPath.data();
      for (int signal : kInterrupts) std::signal(signal, RemoveTemporaryAndDie);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (fd_ < 0) throw std::runtime_error(WriteFailure(target, error));
  }

  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!renamed_) ::unlink(path_.c_str());
    for (int signal : kInterrupts) std::signal(signal, SIG_DFL);
  }

  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int Fd() const { return fd_; }

  void CloseAndRenameTo(const std::string& target) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(path_.c_str(), target.c_str()) != 0) {
      throw std::runtime_error(WriteFailure(target, errno));
    }
    renamed_ = true;
  }

private:
  std::string path_;
  int fd_ = -1;
  bool renamed_ = false;
};

mode_t ModeFor(const std::string& path) {
  struct stat existing;
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void WritePageToStandardOutput(std::string_view page) {
  if (const int error = WriteAll(STDOUT_FILENO, page)) {
    throw std::runtime_error(std::string("无法写入标准输出: ") + std::strerror(error));
  }
}

void WritePageToFile(const std::string& path, std::string_view page) {
  TemporaryFile temporary(path);
  if (::fchmod(temporary.Fd(), ModeFor(path)) != 0) throw std::runtime_error(WriteFailure(path, errno));
  if (const int error = WriteAll(temporary.Fd(), page)) throw std::runtime_error(WriteFailure(path, error));
  // On disk before the rename, or a crash could leave the new name on an empty file.
  if (::fsync(temporary.Fd()) != 0) throw std::runtime_error(WriteFailure(path, errno));
  temporary.CloseAndRenameTo(path);
}

}  // namespace velmora
