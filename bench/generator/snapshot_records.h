#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "record_source.h"

namespace velmora::bench {

// A table held in memory the way a read snapshot holds it: all values in one block, found
// through offsets, and fields looked up by name on every read like an opened data set does.
class SnapshotRecords : public RecordSource {
public:
  SnapshotRecords(std::vector<std::string> fieldNames, std::string values,
                  std::vector<std::uint32_t> valueEnds);

  std::int64_t RecordCount() override { return recordCount_; }
  void First() override { current_ = 0; }
  std::string_view FieldText(std::string_view fieldName) override;
  void Next() override { ++current_; }

private:
  std::size_t FieldIndex(std::string_view fieldName);

  std::vector<std::string> fieldNames_;
  std::string values_;
  std::vector<std::uint32_t> valueEnds_;  // end of each value in values_, row by row
  std::int64_t recordCount_;
  std::int64_t current_ = 0;
  std::size_t lastField_ = 0;
};

// `records` rows of `fields` text values, 8 to 16 bytes long (12 on average); every 50th
// row has one value that needs HTML escaping.
SnapshotRecords MakeSampleRecords(std::int64_t records, int fields);

}  // namespace velmora::bench
