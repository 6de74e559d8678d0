// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: any bytes as a dBase or FoxPro table, read whole into a snapshot. The same
// bytes serve as its memo file, so memo block numbers lead somewhere; when that memo file is
// refused the table is read again without one. Refusals (TableError) are fine; a crash, a
// hang or unbounded memory is a bug.
#include <cstddef>
#include <cstdint>
#include <span>

#include "dbase/dbase_table.h"
#include "dbase/table_header.h"
#include "snapshot.h"

namespace {

bool ReadWhole(std::span<const std::uint8_t> table, std::span<const std::uint8_t> memo) {
  try {
    velmora::dbase::DbaseTable opened = velmora::dbase::DbaseTable::FromBytes(table, memo, "fuzz.dbf");
    velmora::Snapshot snapshot{velmora::DateTimePatterns{}};
    opened.Read(snapshot);
    return true;
  } catch (const velmora::dbase::TableError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)velmora::dbase::CheckTableHead(bytes, size);
  if (!ReadWhole(bytes, bytes)) ReadWhole(bytes, {});
  return 0;
}
