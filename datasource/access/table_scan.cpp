#include "access/table_scan.h"

#include "access/data_page.h"
#include "access/usage_map.h"

namespace velmora::access {
namespace {

constexpr int kTablePageOffset = 4;
// Access moves a row at most once before compacting; a longer chain is a loop.
constexpr int kMaxOverflowHops = 8;

ByteView FollowOverflow(const Database& db, RowSlot slot) {
  for (int hop = 0; hop < kMaxOverflowHops; ++hop) {
    std::uint32_t pointer = slot.bytes.U32(0);
    ByteView page = db.Page(PointerPage(pointer));
    if (page.U8(0) != kDataPageType) throw DamagedFile("溢出记录指向的页不是数据页");
    slot = DataPageRow(db.format(), page, PointerRow(pointer));
    // The moved row is flagged deleted so that a scan of its page passes over it.
    if (!slot.overflowPointer) return slot.bytes;
  }
  throw DamagedFile("溢出记录形成了循环");
}

}  // namespace

void ScanTable(const Database& db, const TableDefinition& table,
               const std::function<void(const std::vector<FieldSlice>&)>& row) {
  const JetFormat& format = db.format();
  std::vector<FieldSlice> fields;
  std::vector<std::uint32_t> pages = UsageMapPages(db, table.usageMap);
  // A table's pages mostly lie in runs; mapping each run at once saves a fault per page.
  std::size_t run = 0;
  while (run < pages.size()) {
    std::size_t end = run + 1;
    while (end < pages.size() && pages[end] == pages[end - 1] + 1) ++end;
    db.Prefetch(pages[run], static_cast<std::uint32_t>(end - run));
    run = end;
  }
  for (std::uint32_t number : pages) {
    ByteView page = db.Page(number);
    // Maps keep pages the table has given back; only its own data pages count.
    if (page.U8(0) != kDataPageType || page.U32(kTablePageOffset) != table.page) continue;
    int rows = DataPageRowCount(format, page);
    for (int i = 0; i < rows; ++i) {
      RowSlot slot = DataPageRow(format, page, i);
      if (slot.deleted) continue;
      ByteView bytes = slot.overflowPointer ? FollowOverflow(db, slot) : slot.bytes;
      SplitRow(format, table, bytes, fields);
      row(fields);
    }
  }
}

}  // namespace velmora::access
