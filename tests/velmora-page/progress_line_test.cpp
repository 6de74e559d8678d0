// SPDX-License-Identifier: GPL-3.0-or-later
// The progress line: records done of the count, the rate and the time left.
#include <gtest/gtest.h>

#include "progress_meter.h"

namespace velmora {
namespace {

TEST(ProgressLine, CountRateAndTimeLeft) {
  using std::chrono::duration;
  struct Case {
    std::int64_t done;
    std::int64_t count;
    double seconds;
    std::string line;
  };
  const Case cases[] = {
      {250000, 1000000, 1.0, "已写 250000 / 1000000 条记录，每秒 250000 条，剩余 0:03"},
      {1000, 181000, 1.0, "已写 1000 / 181000 条记录，每秒 1000 条，剩余 3:00"},
      {0, 5, 0.5, "已写 0 / 5 条记录"},  // no rate yet, so no time left
  };
  for (const Case& each : cases) {
    EXPECT_EQ(ProgressMeter::Line(each.done, each.count, duration<double>(each.seconds)), each.line);
  }
}

}  // namespace
}  // namespace velmora
