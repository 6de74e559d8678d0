// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-page writing the 4,000,000-row orders CSV to its whole page (table style) from the
// file as a Chinese desktop saves it, in the ANSI code page (GBK, no schema.ini: the reader
// finds it is not UTF-8 at the header's first byte), against the same CSV in UTF-8 in the
// same run. Both give the same page, byte for byte. Wall time, the whole process from start
// to exit, best of the runs, the two alternating so that a change in the machine's load falls
// on both. Goal: GBK's wall time <= 1.3 x UTF-8's; the peak is the GBK command's.
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench_measure.h"
#include "orders_csv.h"
#include "spawned_run.h"
#include "write_when_missing.h"

namespace {

namespace fs = std::filesystem;
using velmora::bench::Spawn;
using Run = velmora::bench::SpawnedRun;

constexpr int kRows = 4'000'000;
constexpr int kDefaultRepeats = 3;
constexpr double kRatioGoal = 1.3;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "text-read-gbk: %s\n", what.c_str());
  std::exit(1);
}

// The UTF-8 file `from` written to `to` in GB18030, as a GBK desktop program saves it (every
// character of the orders is in GBK).
void WriteInGbk(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  iconv_t converter = iconv_open("GB18030", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) Fail("iconv has no GB18030");
  std::string out(utf8.size(), '\0');
  char* source = utf8.data();
  std::size_t sourceLeft = utf8.size();
  char* target = out.data();
  std::size_t targetLeft = out.size();
  const std::size_t converted = iconv(converter, &source, &sourceLeft, &target, &targetLeft);
  iconv_close(converter);
  if (converted == static_cast<std::size_t>(-1)) Fail("cannot write the orders in GBK");
  out.resize(out.size() - targetLeft);
  std::ofstream(to, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

// Writes the two CSVs where they are missing, in a child process: a command started from this
// one reports as its peak at least this process's own (posix_spawn's child starts in its
// memory), and writing the GBK file holds a whole CSV twice over.
void WriteCsvs(const std::string& utf8Csv, const std::string& gbkCsv) {
  const pid_t pid = ::fork();
  if (pid < 0) Fail("cannot fork");
  if (pid == 0) {
    velmora::bench::WriteWhenMissing(utf8Csv, [](const std::string& path) { velmora::bench::WriteOrdersCsv(path, kRows); });
    velmora::bench::WriteWhenMissing(gbkCsv, [&](const std::string& path) { WriteInGbk(utf8Csv, path); });
    std::fflush(stdout);
    ::_exit(0);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("writing the CSVs failed");
}

Run WritePage(const std::string& command, const fs::path& folder, const std::string& page) {
  const std::string connection = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.string() +
                                 ";Extended Properties=\"text;HDR=Yes;FMT=Delimited\"";
  return Spawn({command, "--connection", connection, "--table", "订单#csv", "--style", "table", "--output", page,
                "--quiet"});
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s VELMORA-PAGE FOLDER [REPEATS]\n", argv[0]);
    return 2;
  }
  const std::string command = argv[1];
  const fs::path folder = argv[2];
  const int repeats = argc == 4 ? std::max(1, std::atoi(argv[3])) : kDefaultRepeats;
  const fs::path utf8Folder = folder / "utf-8", gbkFolder = folder / "gbk";
  fs::create_directories(utf8Folder);
  fs::create_directories(gbkFolder);
  const std::string utf8Csv = (utf8Folder / "订单.csv").string(), gbkCsv = (gbkFolder / "订单.csv").string();
  WriteCsvs(utf8Csv, gbkCsv);
  const std::string utf8Page = (folder / "utf-8.html").string(), gbkPage = (folder / "gbk.html").string();

  Run utf8Best, gbkBest;
  for (int i = 0; i < repeats; ++i) {
    const Run utf8 = WritePage(command, utf8Folder, utf8Page);
    velmora::bench::PrintSpawnedRun("UTF-8", utf8);
    if (i == 0 || utf8.wall < utf8Best.wall) utf8Best = utf8;
    const Run gbk = WritePage(command, gbkFolder, gbkPage);
    velmora::bench::PrintSpawnedRun("GBK", gbk);
    if (i == 0 || gbk.wall < gbkBest.wall) gbkBest = gbk;
  }
  if (std::system(("cmp -s '" + utf8Page + "' '" + gbkPage + "'").c_str()) != 0) Fail("the two pages differ");
  const double ratio = gbkBest.wall / utf8Best.wall;
  std::printf("orders: %d records x 5 fields; CSV %.1f MB in UTF-8, %.1f MB in GBK; the same page, %.1f MB\n", kRows,
              static_cast<double>(fs::file_size(utf8Csv)) / (1024.0 * 1024.0),
              static_cast<double>(fs::file_size(gbkCsv)) / (1024.0 * 1024.0),
              static_cast<double>(fs::file_size(gbkPage)) / (1024.0 * 1024.0));
  std::printf("best of %d by wall time:\n", repeats);
  velmora::bench::PrintSpawnedRun("UTF-8", utf8Best);
  velmora::bench::PrintSpawnedRun("GBK", gbkBest);
  std::printf("ratio (wall) %.2f (goal <= %.1f) %s\n", ratio, kRatioGoal, ratio <= kRatioGoal ? "met" : "NOT MET");
  fs::remove(utf8Page);
  fs::remove(gbkPage);
  velmora::bench::PrintResultLine("text-read-gbk", ratio, kRatioGoal, gbkBest.peakMb);
  return 0;
}
