#include "snapshot_records.h"

#include <stdexcept>

namespace velmora::bench {

SnapshotRecords::SnapshotRecords(std::vector<std::string> fieldNames, std::string values,
                                 std::vector<std::uint32_t> valueEnds)
    : fieldNames_(std::move(fieldNames)),
      values_(std::move(values)),
      valueEnds_(std::move(valueEnds)),
      recordCount_(fieldNames_.empty()
                       ? 0
                       : static_cast<std::int64_t>(valueEnds_.size() / fieldNames_.size())) {}

// Readers ask for fields in the same order record after record, so the search starts just
// after the last field found: one comparison per read in the usual case.
std::size_t SnapshotRecords::FieldIndex(std::string_view fieldName) {
  const std::size_t count = fieldNames_.size();
  for (std::size_t step = 0; step < count; ++step) {
    std::size_t index = lastField_ + step;
    if (index >= count) index -= count;
    if (fieldNames_[index] == fieldName) {
      lastField_ = index + 1 == count ? 0 : index + 1;
      return index;
    }
  }
  throw std::runtime_error("ds: Field '" + std::string(fieldName) + "' not found");
}

std::string_view SnapshotRecords::FieldText(std::string_view fieldName) {
  const std::size_t field = FieldIndex(fieldName);
  const std::size_t slot = static_cast<std::size_t>(current_) * fieldNames_.size() + field;
  const std::uint32_t begin = slot == 0 ? 0 : valueEnds_[slot - 1];
  return std::string_view(values_).substr(begin, valueEnds_[slot] - begin);
}

SnapshotRecords MakeSampleRecords(std::int64_t records, int fields) {
  std::vector<std::string> names;
  for (int f = 0; f < fields; ++f) names.push_back("Field" + std::to_string(f + 1));

  std::string values;
  std::vector<std::uint32_t> ends;
  values.reserve(static_cast<std::size_t>(records * fields * 12));
  ends.reserve(static_cast<std::size_t>(records * fields));
  std::uint32_t seed = 12345;
  for (std::int64_t r = 0; r < records; ++r) {
    for (int f = 0; f < fields; ++f) {
      if (r % 50 == 0 && f == 0) {
        values += "A&B <C> \"D\".";  // 12 bytes, five of them escaped
      } else {
        seed = seed * 1664525u + 1013904223u;
        const int length = 8 + static_cast<int>((seed >> 16) % 9);
        for (int i = 0; i < length; ++i) {
          seed = seed * 1664525u + 1013904223u;
          values += static_cast<char>('a' + (seed >> 24) % 26);
        }
      }
      ends.push_back(static_cast<std::uint32_t>(values.size()));
    }
  }
  return SnapshotRecords(std::move(names), std::move(values), std::move(ends));
}

}  // namespace velmora::bench
