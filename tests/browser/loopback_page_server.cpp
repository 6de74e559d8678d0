// SPDX-License-Identifier: GPL-3.0-or-later
#include "loopback_page_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

void SendAll(int connection, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;  // the browser went away; nothing to tell it
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

// "GET /name.html HTTP/1.1" -> "name.html"; empty for anything that is not a plain file name.
std::string RequestedFileName(const std::string& request) {
  if (!request.starts_with("GET /")) return {};
  const std::size_t end = request.find(' ', 5);
  if (end == std::string::npos) return {};
  const std::string name = request.substr(5, end - 5);
  if (name.empty() || name.find_first_of("/\\?%") != std::string::npos || name.starts_with('.')) return {};
  return name;
}

}  // namespace

LoopbackPageServer::LoopbackPageServer(std::filesystem::path folder) : folder_(std::move(folder)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("no socket for the page server");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // the system picks a free port
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener_);
    throw std::runtime_error("the page server cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LoopbackPageServer::~LoopbackPageServer() {
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

std::string LoopbackPageServer::UrlOf(const std::string& fileName) const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + fileName;
}

// Browsers open connections before they need them and may never send on them, so every
// connection is polled alongside the listener and answered once its request is complete.
void LoopbackPageServer::Serve() {
  struct Pending {
    int connection;
    std::string request;
  };
  std::vector<Pending> pending;
  while (!stopping_) {
    std::vector<pollfd> watched{{listener_, POLLIN, 0}};
    for (const Pending& p : pending) watched.push_back({p.connection, POLLIN, 0});
    if (::poll(watched.data(), watched.size(), 50) <= 0) continue;
    if (watched[0].revents & POLLIN) {
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection >= 0) pending.push_back({connection, {}});
    }
    for (std::size_t i = 1; i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      Pending& p = pending[i - 1];
      char buffer[4096];
      const ssize_t received = ::recv(p.connection, buffer, sizeof buffer, 0);
      if (received > 0) p.request.append(buffer, static_cast<std::size_t>(received));
      const bool complete = p.request.find("\r\n\r\n") != std::string::npos;
      if (complete) Answer(p.connection, p.request);
      if (complete || received <= 0) {
        ::close(p.connection);
        p.connection = -1;
      }
    }
    std::erase_if(pending, [](const Pending& p) { return p.connection < 0; });
  }
  for (const Pending& p : pending) ::close(p.connection);
}

void LoopbackPageServer::Answer(int connection, const std::string& request) const {
  const std::string name = RequestedFileName(request);
  std::ifstream file;
  if (!name.empty()) file.open(folder_ / name, std::ios::binary);
  if (!file) {
    SendAll(connection, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return;
  }
  const std::string body{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
                          "\r\nConnection: close\r\n\r\n");
  SendAll(connection, body);
}
