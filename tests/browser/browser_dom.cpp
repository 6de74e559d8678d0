// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser_dom.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

// POSIX leaves this declaration to the program; Run hands it on so that the child inherits the
// whole environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Gives the bytes unchanged. A file that can't be opened reads as an empty string, not as an
// error.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs the program with its output and errors in files; throws unless it exits with 0.
void Run(const std::vector<std::string>& arguments, const fs::path& output, const fs::path& errors) {
  // The pointers lead into the strings of `arguments`, which must stay unchanged until the spawn;
  // the null pointer ends the list.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  // Unlike posix_spawnp this does not search PATH, so arguments[0] must be a path, as FindProgram
  // returns. Failure comes back as the return value, not in errno.
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + arguments[0]);
  int status = 0;
  // A signal can interrupt the wait; without the retry, status would still be 0 and read as a
  // clean exit.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // Only the last 4000 bytes go into the message: a log of 10000 bytes is cut from offset 6000,
    // a shorter one is kept whole.
    const std::string log = ReadFile(errors);
    throw std::runtime_error(arguments[0] + " failed (status " + std::to_string(status) + "):\n" +
                             log.substr(log.size() > 4000 ? log.size() - 4000 : 0));
  }
}

}  // namespace

std::optional<fs::path> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  // An unset PATH becomes an empty stream, so the loop never runs and the result is nullopt.
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder) / name;
    // The first match in PATH order wins. An empty entry is skipped, since joined with the name it
    // would mean the current folder.
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

std::vector<std::string> DumpDomInChromium(const fs::path& chromium, const std::vector<std::string>& urls,
                                           const fs::path& scratch) {
  std::vector<std::string> doms;
  for (const std::string& url : urls) {
    // A fresh profile each time, so no cache or state of one page reaches the next; no
    // sandbox, since the tests run as root; nothing that would reach past loopback.
    const fs::path profile = scratch / ("chromium-" + std::to_string(doms.size()));
    fs::create_directories(profile);
    // Each run truncates this same file, so it has to be read before the next page is loaded.
    const fs::path output = scratch / "dom.html";
    Run({chromium.string(), "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--user-data-dir=" + profile.string(), "--dump-dom", url},
        output, scratch / "chromium.log");
    doms.push_back(ReadFile(output));
  }
  return doms;
}

std::vector<std::string> DumpDomInFirefox(const fs::path& node, const fs::path& script, const fs::path& firefox,
                                          const std::vector<std::string>& urls, const fs::path& scratch) {
  const fs::path profile = scratch / "firefox-profile";
  fs::create_directories(profile);
  // After these four come pairs of URL and output file, so two pages make eight arguments.
  std::vector<std::string> arguments{node.string(), script.string(), firefox.string(), profile.string()};
  std::vector<fs::path> outputs;
  for (const std::string& url : urls) {
    outputs.push_back(scratch / ("firefox-" + std::to_string(outputs.size()) + ".html"));
    arguments.push_back(url);
    arguments.push_back(outputs.back().string());
  }
  Run(arguments, scratch / "firefox.out", scratch / "firefox.log");
  std::vector<std::string> doms;
  // Read in the order of `urls`, so doms[i] belongs to urls[i].
  for (const fs::path& output : outputs) doms.push_back(ReadFile(output));
  return doms;
}
