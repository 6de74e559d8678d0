// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the 1,000,000-row benchmark database, timed against the least any writer of it
// must do: produce the same cell texts and write a file of the same size page by page. The
// ratio is what encoding rows and pages costs on top; the peak resident memory of the
// writing shows that it streams.
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_databases.h"
#include "bench_measure.h"

namespace {

constexpr double kGoal = 3.0;

void MakeCellsAndWriteSameSize(const accesswriter::Table& table, const std::string& path, std::uintmax_t size) {
    accesswriter::Row row(table.columns.size());
    std::size_t textBytes = 0;
    for (std::uint64_t index = 0; table.generate(index, row); ++index) textBytes += row[1]->size();
    if (textBytes == 0) throw std::runtime_error("no rows generated");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + path);
    std::vector<unsigned char> page(4096, 0x5A);
    for (std::uintmax_t done = 0; done < size; done += page.size()) std::fwrite(page.data(), 1, page.size(), file);
    std::fclose(file);
}

}  // namespace

int main() {
    namespace bench = velmora::bench;
    const auto directory = std::filesystem::temp_directory_path();
    const std::string database = (directory / "velmora-bench-1m.mdb").string();
    const std::string plain = (directory / "velmora-bench-1m.bin").string();

    bench::ResetPeakResident();
    const double written = bench::BestSeconds(3, [&] {
        accesswriter::WriteAccessDatabase(accesswriter::BenchmarkMillionRows(), database);
    });
    const double peak = bench::PeakResidentMb();
    const std::uintmax_t size = std::filesystem::file_size(database);
    const accesswriter::Database source = accesswriter::BenchmarkMillionRows();
    const double reference = bench::BestSeconds(3, [&] { MakeCellsAndWriteSameSize(source.tables[0], plain, size); });
    std::filesystem::remove(database);
    std::filesystem::remove(plain);

    std::printf("1,000,000 rows, %.1f MB: writer %.3f s, cell texts and fwrite %.3f s, peak %.1f MB resident\n",
                static_cast<double>(size) / 1e6, written, reference, peak);
    bench::PrintResultLine("access-write", written / reference, kGoal, peak);
    return written / reference <= kGoal ? 0 : 1;
}
