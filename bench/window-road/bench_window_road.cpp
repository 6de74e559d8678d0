// SPDX-License-Identifier: GPL-3.0-or-later
// The window's whole road on the writer's 1,000,000 x 5 Access table, as a user takes it:
// the connection string in eddb, open, choose the table, move every field across, Next, and
// Next again until the page is in the output box. Timed against mdb-export of the same
// table to /dev/null in the same run: both read every value of the file and write it out as
// text, so the ratio says what the window's road costs over a plain export.
// The machine is shared and busy, so both sides are compared by CPU time (user + kernel):
// our process's own, and mdb-export's as its parent collects it. Wall times are shown too.
// Memory: the peak the first road adds above what was resident before it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_measure.h"
#include "connection_string.h"
#include "form1.h"
#include "velmora_application.h"

extern char** environ;

namespace {

using velmora::bench::CpuSeconds;
using velmora::bench::PeakResidentMb;
using velmora::bench::ProcessCpuSeconds;
using velmora::bench::ResetPeakResident;
using velmora::bench::ResidentMb;
using velmora::bench::Stopwatch;

constexpr const char* kTable = "Bench";
constexpr int kDefaultRepeats = 3;
constexpr double kRatioGoal = 2.0;

struct Cost {
  CpuSeconds cpu;
  double wall = 0;
  double Cpu() const { return cpu.user + cpu.kernel; }
  Cost operator+(const Cost& other) const {
    return {{cpu.user + other.cpu.user, cpu.kernel + other.cpu.kernel}, wall + other.wall};
  }
};

// Cost of this process since the last lap.
class LapClock {
public:
  Cost Lap() {
    const CpuSeconds now = ProcessCpuSeconds();
    const Cost lap{now - cpu_, watch_.Seconds()};
    cpu_ = now;
    watch_ = Stopwatch();
    return lap;
  }

private:
  CpuSeconds cpu_ = ProcessCpuSeconds();
  Stopwatch watch_;
};

struct Road {
  Cost open;         // btdbopenClick: connection and table list
  Cost table;        // choosing the table: cmbtableClick reads every row
  Cost fields;       // every field into listboxnew, then Next
  Cost page;         // Button1Click: generation and the text into mohtml
  Cost Total() const { return open + table + fields + page; }
  std::size_t pageBytes = 0;
  QString recordCount;
  double snapshotMb = 0;  // resident growth from choosing the table: the rows in memory
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "window-road: %s\n", what);
  std::exit(1);
}

// A failing handler shows the modal error box, which nobody would close offscreen: report
// its text and stop instead of waiting for ever.
void StopAtErrorBox() {
  auto* watch = new QTimer(qApp);
  QObject::connect(watch, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      std::fprintf(stderr, "window-road: error box: %s\n", qPrintable(box->text()));
      std::exit(1);
    }
  });
  watch->start(100);
}

Road TakeRoad(const QString& connectionString) {
  TForm1 form;
  form.show();
  QCoreApplication::processEvents();
  form.eddb->setText(connectionString);

  Road road;
  const double residentBefore = ResidentMb();
  LapClock clock;
  form.btdbopen->click();
  road.open = clock.Lap();
  const int index = form.cmbtable->findText(QString::fromLatin1(kTable));
  if (index < 0) Fail("the table is not in cmbtable after opening");

  form.cmbtable->setCurrentIndex(index);
  road.table = clock.Lap();
  road.snapshotMb = ResidentMb() - residentBefore;
  if (form.listbox->count() == 0) Fail("choosing the table listed no fields");

  while (form.listbox->count() > 0) {
    form.listbox->setCurrentRow(0);
    form.btadd->click();
  }
  form.btnextdb->click();
  road.fields = clock.Lap();

  form.Button1->click();
  road.page = clock.Lap();
  road.pageBytes =
      static_cast<std::size_t>(form.mohtml->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
  if (road.pageBytes == 0) Fail("no text in mohtml after Next");
  road.recordCount = form.lblcount->text();
  return road;
}

// One run of `mdb-export FILE TABLE > /dev/null`; CPU time as wait4 reports it for the child.
Cost ExportToNull(const std::string& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = "mdb-export";
  std::string file = path;
  std::string table = kTable;
  char* argv[] = {program.data(), file.data(), table.data(), nullptr};
  Stopwatch watch;
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "mdb-export", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) Fail("cannot start mdb-export (Debian package mdbtools)");
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail("mdb-export failed");
  }
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return {{seconds(usage.ru_utime), seconds(usage.ru_stime)}, watch.Seconds()};
}

void PrintCost(const char* name, const Cost& cost) {
  std::printf("  %-22s CPU %7.3f s (user %.3f, kernel %.3f), wall %7.3f s\n", name, cost.Cpu(),
              cost.cpu.user, cost.cpu.kernel, cost.wall);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s FILE.mdb [REPEATS]   (FILE from access-write --bench-1m)\n",
                 argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  // One repeat serves a profiler; the figures want the best of several.
  const int repeats = argc == 3 ? std::max(1, std::atoi(argv[2])) : kDefaultRepeats;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  VelmoraApplication application(argc, argv);
  StopAtErrorBox();
  const QString connectionString = QString::fromStdString(velmora::AccessConnectionString(path));

  // Road and export alternate, so a change in the machine's load falls on both.
  Road best;
  Cost exportBest;
  double peakMb = 0;
  for (int i = 0; i < repeats; ++i) {
    const double residentBefore = ResidentMb();
    if (i == 0) ResetPeakResident();
    const Road road = TakeRoad(connectionString);
    if (i == 0) peakMb = PeakResidentMb() - residentBefore;
    if (i == 0 || road.Total().Cpu() < best.Total().Cpu()) best = road;

    const Cost exported = ExportToNull(path);
    if (i == 0 || exported.Cpu() < exportBest.Cpu()) exportBest = exported;
  }

  const double pageMb = static_cast<double>(best.pageBytes) / (1024.0 * 1024.0);
  const double ratio = best.Total().Cpu() / exportBest.Cpu();
  std::printf("table %s: %s records x 5 fields; page %zu bytes (%.1f MB), row style HTML\n",
              kTable, qPrintable(best.recordCount), best.pageBytes, pageMb);
  std::printf("CPU time (user + kernel), not wall time: the machine is shared. Best of %d.\n",
              repeats);
  std::printf("the window's road:\n");
  PrintCost("open (btdbopenClick)", best.open);
  PrintCost("table choice", best.table);
  PrintCost("fields + Next", best.fields);
  PrintCost("generation + box", best.page);
  PrintCost("whole road", best.Total());
  std::printf("reference:\n");
  PrintCost("mdb-export > /dev/null", exportBest);
  std::printf("ratio (CPU)  %.2f (goal <= %.1f) %s\n", ratio, kRatioGoal,
              ratio <= kRatioGoal ? "met" : "NOT MET");
  std::printf("peak of the first road %.1f MB above what was resident = %.2f x page;"
              " the opened table added %.1f MB of it\n",
              peakMb, peakMb / pageMb, best.snapshotMb);
  velmora::bench::PrintResultLine("window-road", ratio, kRatioGoal, peakMb);
  return 0;
}
