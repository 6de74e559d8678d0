// SPDX-License-Identifier: GPL-3.0-or-later
// One process opens the same 4,000,000-row UTF-8 CSV (the orders of text-read, about 211 MB)
// as a table several times, closing it each time, as a user picking the table again does.
// A closed table's mappings are kept for the next (core/released_blocks.h); the reference, in
// the same run, is an opening after the kept blocks were let go, which takes all its pages
// fresh from the kernel as it would without them. The two kinds alternate after a first
// opening (fresh too); a small table opened before that, so that what any first use costs
// (code, tables, threads) is counted against none of them.
// Each opening waits a few seconds first, as a user choosing the next table does. It matters:
// a virtual machine's kernel may report freed pages to the host (free page reporting, after
// about two seconds), which takes them away; the next fresh page then costs a fault in the host
// too, about 2 ms per MB here. Pages kept for the process are not free and stay.
// Ratio: mean wall time of the openings on kept blocks over that of the fresh ones after the
// first; goal <= 0.8. Beside it, the later openings' mean over the first's, and the minor page
// faults of each opening. Memory: the peak over all openings above what was resident before
// them, beside the first opening's own: taking kept pages must not make the peak higher.
// bench_table-reopen FOLDER [OPENINGS]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_measure.h"
#include "core/released_blocks.h"
#include "orders_csv.h"
#include "session/connection.h"
#include "session/data_set.h"
#include "write_when_missing.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;

constexpr int kRows = 4'000'000;
constexpr int kDefaultOpenings = 7;
constexpr double kRatioGoal = 0.8;
constexpr auto kPause = std::chrono::seconds(3);

long MinorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

struct Opening {
  bool fresh = false;
  double wall = 0;
  bench::CpuSeconds cpu;
  long faults = 0;
  std::int64_t records = 0;
};

Opening Open(Connection& cn, const std::string& table) {
  const long faults = MinorFaults();
  const bench::CpuSeconds start = bench::ProcessCpuSeconds();
  bench::Stopwatch watch;
  Opening opening;
  {
    DataSet ds;
    ds.Connection = &cn;
    ds.CommandText = table;
    ds.Open();
    opening.records = ds.RecordCount();
    opening.wall = watch.Seconds();
  }
  opening.cpu = bench::ProcessCpuSeconds() - start;
  opening.faults = MinorFaults() - faults;
  return opening;
}

double MeanWall(const std::vector<Opening>& runs, bool fresh) {
  double sum = 0;
  int count = 0;
  for (std::size_t i = 1; i < runs.size(); ++i) {
    if (runs[i].fresh != fresh) continue;
    sum += runs[i].wall;
    ++count;
  }
  return count == 0 ? 0 : sum / count;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s FOLDER [OPENINGS]\n", argv[0]);
    return 2;
  }
  const fs::path folder = fs::path(argv[1]) / "csv";
  const int openings = argc == 3 ? std::max(3, std::atoi(argv[2])) : kDefaultOpenings;
  fs::create_directories(folder);
  bench::WriteWhenMissing((folder / "orders.csv").string(), [](const std::string& path) { bench::WriteOrdersCsv(path, kRows); });
  bench::WriteWhenMissing((folder / "warm.csv").string(), [](const std::string& path) { bench::WriteOrdersCsv(path, 1000); });

  Connection cn;
  cn.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.string() +
                        ";Extended Properties=\"text;HDR=Yes;FMT=Delimited\"";
  cn.Open();
  Open(cn, "warm#csv");
  ReleasedBlocks::Process().DropAll();

  const double before = bench::ResidentMb();
  bench::ResetPeakResident();
  std::vector<Opening> runs;
  double firstPeakMb = 0;
  for (int i = 0; i < openings; ++i) {
    const bool fresh = i == 0 || i % 2 == 0;
    if (fresh) ReleasedBlocks::Process().DropAll();
    std::this_thread::sleep_for(kPause);
    runs.push_back(Open(cn, "orders#csv"));
    runs.back().fresh = fresh;
    if (i == 0) firstPeakMb = bench::PeakResidentMb() - before;
    const Opening& run = runs.back();
    std::printf("  opening %d (%s): wall %.3f s, CPU %.3f s (user %.3f, kernel %.3f), %ld minor faults\n", i + 1,
                fresh ? "fresh pages" : "kept pages ", run.wall, run.cpu.user + run.cpu.kernel, run.cpu.user,
                run.cpu.kernel, run.faults);
    if (run.records != runs.front().records) {
      std::fprintf(stderr, "opening %d read %lld records, the first %lld\n", i + 1, static_cast<long long>(run.records),
                   static_cast<long long>(runs.front().records));
      return 1;
    }
  }
  const double peakMb = bench::PeakResidentMb() - before;
  const double kept = MeanWall(runs, false);
  const double fresh = MeanWall(runs, true);
  double later = 0;
  for (std::size_t i = 1; i < runs.size(); ++i) later += runs[i].wall;
  later /= static_cast<double>(runs.size() - 1);
  const double ratio = kept / fresh;

  std::printf("%d cores, %lld records; on kept pages %.3f s, on fresh pages %.3f s (means after the first): ratio %.2f "
              "(goal <= %.1f) %s\n",
              bench::AllowedCores(), static_cast<long long>(runs.front().records), kept, fresh, ratio, kRatioGoal,
              ratio <= kRatioGoal ? "met" : "NOT MET");
  std::printf("first opening %.3f s, the later ones %.3f s on average: %.2f x the first\n", runs.front().wall, later,
              later / runs.front().wall);
  std::printf("peak above what was resident: %.1f MB over all openings, %.1f MB over the first\n", peakMb, firstPeakMb);
  bench::PrintResultLine("table-reopen", ratio, kRatioGoal, peakMb);
  return 0;
}
