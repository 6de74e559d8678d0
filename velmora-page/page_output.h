// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "page_text.h"

namespace velmora {

// Where the page goes while it is built: Drain takes pieces from the front of the text between
// records, Finish takes the rest once the page is complete.
class PageSink {
public:
  virtual ~PageSink() = default;
  virtual void Drain(PageText& text) = 0;
  virtual void Finish(PageText& text) = 0;
};

class StandardOutputPage : public PageSink {
public:
  void Drain(PageText& text) override;
  void Finish(PageText& text) override;
};

// A page written to a temporary file in the target's folder and renamed over the target once it
// is whole and on disk: a failure, or an interrupt, leaves the older file as it was and no
// temporary file behind. A new file gets the usual permissions (0666 less the umask), a
// replaced one keeps its own.
class PageFile : public PageSink {
public:
  explicit PageFile(std::string path);
  ~PageFile() override;
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  void Drain(PageText& text) override;
  void Finish(PageText& text) override;

private:
  void ThroughCache();
  // Writes the first `bytes` of the text and erases them from it.
  void Write(PageText& text, std::size_t bytes);

  std::string path_;
  std::string temporaryPath_;
  int fd_ = -1;
  bool direct_ = false;
  bool renamed_ = false;
};

}  // namespace velmora
