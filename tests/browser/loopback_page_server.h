// SPDX-License-Identifier: GPL-3.0-or-later
// A web server for the pages of one folder, on a free port of 127.0.0.1, as an ordinary server
// sends a saved page: "Content-Type: text/html" with no charset, so the browser has only the
// page's own words to go by. Anything but a file of the folder is 404.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

class LoopbackPageServer {
public:
  // Listens at once; throws std::runtime_error when no socket can be had.
  explicit LoopbackPageServer(std::filesystem::path folder);
  ~LoopbackPageServer();
  LoopbackPageServer(const LoopbackPageServer&) = delete;
  LoopbackPageServer& operator=(const LoopbackPageServer&) = delete;

  std::string UrlOf(const std::string& fileName) const;

private:
  void Serve();
  void Answer(int connection, const std::string& request) const;

  std::filesystem::path folder_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};
