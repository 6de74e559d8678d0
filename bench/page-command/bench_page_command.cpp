// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-page writing the writer's 1,000,000 x 5 table "Bench" as a table-style HTML page to a
// file, the whole process from start to exit, against mdb-export writing the same table to a
// file in the same run. Both read every value of the file and write it out as text.
// The machine is shared and busy, so both sides are compared by CPU time (user + kernel) as
// wait4 reports it for the child; wall times are shown too. Memory: the command's peak
// resident size (ru_maxrss), whole process, against the page's size.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_measure.h"

extern char** environ;

namespace {

using velmora::bench::Stopwatch;

constexpr const char* kTable = "Bench";
constexpr int kDefaultRepeats = 3;
constexpr double kRatioGoal = 0.5;
constexpr double kPeakOverPageGoal = 2.0;

struct Run {
  double user = 0;
  double kernel = 0;
  double wall = 0;
  double peakMb = 0;
  double Cpu() const { return user + kernel; }
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "page-command: %s\n", what.c_str());
  std::exit(1);
}

// Runs the program to its end, standard output to `outputPath` when given.
Run Spawn(std::vector<std::string> arguments, const std::string& outputPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outputPath.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  Stopwatch watch;
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) Fail("cannot start " + arguments[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail(arguments[0] + " failed");
  }
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return {seconds(usage.ru_utime), seconds(usage.ru_stime), watch.Seconds(), usage.ru_maxrss / 1024.0};
}

long long FileBytes(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) Fail("no file " + path);
  return status.st_size;
}

void PrintRun(const char* name, const Run& run) {
  std::printf("  %-26s CPU %7.3f s (user %.3f, kernel %.3f), wall %7.3f s, peak %.1f MB\n", name, run.Cpu(),
              run.user, run.kernel, run.wall, run.peakMb);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s VELMORA-PAGE FILE.mdb [REPEATS]   (FILE from access-write --bench-1m)\n",
                 argv[0]);
    return 2;
  }
  const std::string command = argv[1];
  const std::string database = argv[2];
  const int repeats = argc == 4 ? std::max(1, std::atoi(argv[3])) : kDefaultRepeats;
  const std::string folder = database.substr(0, database.rfind('/') + 1);
  const std::string page = folder + "page.html";
  const std::string exported = folder + "export.csv";
  const std::string connection = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + database;

  // Command and export alternate, so a change in the machine's load falls on both.
  Run best, exportBest;
  double peakMb = 0;
  for (int i = 0; i < repeats; ++i) {
    const Run run = Spawn({command, "--connection", connection, "--table", kTable, "--style", "table", "--output",
                           page, "--quiet"},
                          "");
    PrintRun("velmora-page", run);
    if (i == 0 || run.Cpu() < best.Cpu()) best = run;
    peakMb = std::max(peakMb, run.peakMb);

    const Run exportRun = Spawn({"mdb-export", database, kTable}, exported);
    PrintRun("mdb-export > file", exportRun);
    if (i == 0 || exportRun.Cpu() < exportBest.Cpu()) exportBest = exportRun;
  }

  const double pageMb = static_cast<double>(FileBytes(page)) / (1024.0 * 1024.0);
  const double ratio = best.Cpu() / exportBest.Cpu();
  std::printf("table %s: 1,000,000 records x 5 fields; page %lld bytes (%.1f MB), table style HTML; export %.1f MB\n",
              kTable, FileBytes(page), pageMb, static_cast<double>(FileBytes(exported)) / (1024.0 * 1024.0));
  std::printf("CPU time (user + kernel), not wall time: the machine is shared. Best of %d:\n", repeats);
  PrintRun("velmora-page", best);
  PrintRun("mdb-export > file", exportBest);
  std::printf("ratio (CPU)  %.2f (goal <= %.1f) %s\n", ratio, kRatioGoal, ratio <= kRatioGoal ? "met" : "NOT MET");
  std::printf("peak (highest of the runs) %.1f MB = %.2f x page (goal <= %.1f) %s\n", peakMb, peakMb / pageMb,
              kPeakOverPageGoal, peakMb <= kPeakOverPageGoal * pageMb ? "met" : "NOT MET");
  std::remove(page.c_str());
  std::remove(exported.c_str());
  velmora::bench::PrintResultLine("page-command", ratio, kRatioGoal, peakMb);
  return 0;
}
