// Opening a 1,000,000-row PostgreSQL table through ODBC into a snapshot, against psql copying
// the same table out as text (the least a client can do to get every value). Memory: the peak
// of one opening, against the size of the table's text.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

#include "bench_measure.h"
#include "odbc_provider.h"
#include "server_state.h"
#include "snapshot.h"

namespace velmora::bench {
namespace {

constexpr int kRepeats = 3;
constexpr double kRatioGoal = 2.0;
constexpr double kPeakGoal = 2.0;  // in table text sizes

std::map<std::string, std::string> ServerState() {
  auto state = test::ReadServerState(std::getenv("VELMORA_PG_STATE"));
  if (state.empty()) throw std::runtime_error("no server state; run through bench/run odbc-read");
  return state;
}

// Runs psql's COPY of the table and returns how many bytes of text it wrote.
std::size_t CopyTableText(const std::map<std::string, std::string>& state) {
  const std::string command = "psql -X -q -h 127.0.0.1 -p " + state.at("VELMORA_PG_PORT") + " -U " +
                              state.at("VELMORA_PG_USER") + " -d " + state.at("VELMORA_PG_DATABASE") +
                              " -c 'COPY t TO STDOUT'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run psql");
  static char buffer[1 << 16];
  std::size_t total = 0;
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) total += got;
  if (pclose(pipe) != 0) throw std::runtime_error("psql COPY failed");
  return total;
}

// Takes every value and keeps nothing: what fetching alone costs, without the snapshot.
class DroppingBuilder : public SnapshotBuilder {
public:
  void AddColumn(std::string) override {}
  void AppendValue(const Value&) override {}
  void EndRow() override {}
};

int Run() {
  const auto state = ServerState();
  setenv("PGPASSWORD", state.at("VELMORA_PG_PASSWORD").c_str(), 1);
  const std::string connection = "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" + state.at("VELMORA_PG_PORT") +
                                 ";Database=" + state.at("VELMORA_PG_DATABASE");
  const LoginCredentials login{state.at("VELMORA_PG_USER"), state.at("VELMORA_PG_PASSWORD")};

  std::size_t textBytes = 0;
  const double copySeconds = BestSeconds(kRepeats, [&] { textBytes = CopyTableText(state); });

  std::int64_t rows = 0;
  double peakMb = 0;
  int run = 0;
  const double openSeconds = BestSeconds(kRepeats, [&] {
    // The first opening alone measures memory, from a restarted peak.
    if (run == 0) ResetPeakResident();
    const double residentBefore = ResidentMb();
    Snapshot snapshot{DateTimePatterns{}};
    OpenOdbcProvider(connection, &login)->ReadTable("t", snapshot);
    snapshot.Finish();
    rows = snapshot.RowCount();
    if (run++ == 0) peakMb = PeakResidentMb() - residentBefore;
  });

  const double fetchSeconds = BestSeconds(kRepeats, [&] {
    DroppingBuilder dropping;
    OpenOdbcProvider(connection, &login)->ReadTable("t", dropping);
  });

  const double textMb = static_cast<double>(textBytes) / (1024.0 * 1024.0);
  std::printf("rows %lld, table text %.1f MB\n", static_cast<long long>(rows), textMb);
  std::printf("psql COPY      %.3f s\n", copySeconds);
  std::printf("ODBC fetch only %.3f s (values dropped)\n", fetchSeconds);
  std::printf("ODBC snapshot  %.3f s, peak %.1f MB = %.2f x text (goal <= %.1f)\n", openSeconds, peakMb,
              peakMb / textMb, kPeakGoal);
  PrintResultLine("odbc-read", openSeconds / copySeconds, kRatioGoal, peakMb);
  return 0;
}

}  // namespace
}  // namespace velmora::bench

int main() {
  try {
    return velmora::bench::Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "odbc-read: %s\n", e.what());
    return 1;
  }
}
