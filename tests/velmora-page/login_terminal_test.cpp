// SPDX-License-Identifier: GPL-3.0-or-later
// --login on a terminal: the password is asked for and read with echo off, and the echo is back
// afterwards.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "fixtures.h"

namespace velmora {
namespace {

// Reads what the terminal shows until `until` is in it or the terminal closes; false on
// neither within ten seconds.
bool ReadTerminal(int master, std::string& shown, const std::string& until) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (until.empty() || shown.find(until) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd fd{master, POLLIN, 0};
    if (::poll(&fd, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) return until.empty();  // EIO: the command has closed the terminal
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

bool EchoOn(int master) {
  termios settings{};
  ::tcgetattr(master, &settings);
  return (settings.c_lflag & ECHO) != 0;
}

TEST(PageCommandLogin, AsksForThePasswordOnTheTerminalWithoutEcho) {
  struct Case {
    std::string password;
    int status;
    std::string after;  // what the terminal shows after the prompt
  };
  const Case cases[] = {
      {"", 0, "\r\nOneRow\r\n"},  // the one account: Admin, empty password
      {"hunter2", 1, "\r\n帐户名或密码无效.\r\n"},
  };
  const std::string connection = FixtureConnection("one_row.mdb");
  for (const Case& each : cases) {
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::execl(VELMORA_PAGE_COMMAND, VELMORA_PAGE_COMMAND, "--connection", connection.c_str(), "--login", "Admin",
              "--list-tables", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::string shown;
    ASSERT_TRUE(ReadTerminal(master, shown, "Password: ")) << shown;
    EXPECT_EQ(shown, "Password: ");
    EXPECT_FALSE(EchoOn(master));
    const std::string typed = each.password + "\n";
    ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    EXPECT_TRUE(ReadTerminal(master, shown, "")) << shown;
    EXPECT_EQ(shown, "Password: " + each.after);
    EXPECT_TRUE(EchoOn(master));
    ::close(master);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), each.status) << shown;
  }
}

}  // namespace
}  // namespace velmora
