// SPDX-License-Identifier: GPL-3.0-or-later
// The writer's 1,000,000 x 5 table written twice as an Access 2010 file: once in the clear,
// once encrypted with Agile AES-256/SHA-512 under a password. Each is read as the window
// reads a table: connection string, connection, data set, then every field of every record
// as text. CPU time (user + kernel, best of 5 rounds that alternate the two) of the
// encrypted read over the plain one's, in the same run. Goals: ratio <= 1.3; peak resident
// memory the encrypted read adds <= 2 x the table's text.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_databases.h"
#include "bench_measure.h"
#include "connection.h"
#include "connection_string.h"
#include "data_set.h"
#include "page_encryption.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;

constexpr const char* kPassword = "Bench 密码";
constexpr int kRounds = 5;
constexpr double kRatioGoal = 1.3;

struct Reading {
  double cpuSeconds = 1e300;  // best of the runs
  bench::CpuSeconds best;     // its split into user and kernel time
  double peakMb = 0;          // highest of the runs, above what was resident before
  std::size_t textBytes = 0;
};

// Opens the table and walks every field's text, as the page generation does.
std::size_t ReadTable(const std::string& connectionString) {
  Connection cn;
  cn.ConnectionString = connectionString;
  cn.Open();
  DataSet ds;
  ds.Connection = &cn;
  ds.CommandText = "Bench";
  ds.Open();
  std::size_t bytes = 0;
  const std::int64_t count = ds.RecordCount();
  ds.First();
  for (std::int64_t i = 0; i < count; ++i) {
    for (const Field& field : ds.Fields()) bytes += ds.FieldText(field.FieldName).size();
    ds.Next();
  }
  return bytes;
}

// One timed read of the table, kept in `reading` when it is the fastest so far.
void Measure(const std::string& connectionString, Reading& reading) {
  const double before = bench::ResidentMb();
  bench::ResetPeakResident();
  const bench::CpuSeconds start = bench::ProcessCpuSeconds();
  reading.textBytes = ReadTable(connectionString);
  const bench::CpuSeconds cpu = bench::ProcessCpuSeconds() - start;
  if (cpu.user + cpu.kernel < reading.cpuSeconds) {
    reading.cpuSeconds = cpu.user + cpu.kernel;
    reading.best = cpu;
  }
  reading.peakMb = std::max(reading.peakMb, bench::PeakResidentMb() - before);
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("velmora-bench-encrypted-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  accesswriter::Database database = accesswriter::BenchmarkMillionRows();
  database.format = accesswriter::FileFormat::Ace;
  const std::string plainPath = (dir / "plain.accdb").string();
  accesswriter::WriteAccessDatabase(database, plainPath);
  database.encryption = accesswriter::Encryption::AgileAes256Sha512;
  database.password = kPassword;
  const std::string encryptedPath = (dir / "encrypted.accdb").string();
  accesswriter::WriteAccessDatabase(database, encryptedPath);
  std::printf("file: %.1f MB plain, %.1f MB encrypted\n", fs::file_size(plainPath) / 1048576.0,
              fs::file_size(encryptedPath) / 1048576.0);

  // The two reads take turns, so a stretch of load from elsewhere on the machine falls on
  // both rather than on whichever ran during it.
  const std::string encryptedConnection =
      AccessConnectionString(encryptedPath) + ";Jet OLEDB:Database Password=\"" + kPassword + "\"";
  Reading plain, encrypted;
  for (int round = 0; round < kRounds; ++round) {
    Measure(AccessConnectionString(plainPath), plain);
    Measure(encryptedConnection, encrypted);
  }
  fs::remove_all(dir);

  const double textMb = encrypted.textBytes / 1048576.0;
  std::printf("plain:     CPU %.3f s (user %.3f, kernel %.3f), peak %.1f MB\n", plain.cpuSeconds, plain.best.user,
              plain.best.kernel, plain.peakMb);
  std::printf("encrypted: CPU %.3f s (user %.3f, kernel %.3f), peak %.1f MB (%.2f x the text's %.1f MB)\n",
              encrypted.cpuSeconds, encrypted.best.user, encrypted.best.kernel, encrypted.peakMb,
              encrypted.peakMb / textMb, textMb);
  if (encrypted.textBytes != plain.textBytes) std::printf("the two files gave different text!\n");
  bench::PrintResultLine("access-read-encrypted", encrypted.cpuSeconds / plain.cpuSeconds, kRatioGoal,
                         encrypted.peakMb);
  return encrypted.textBytes == plain.textBytes ? 0 : 1;
}
