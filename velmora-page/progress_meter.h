// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace velmora {

// Shows records done of the count, the rate and the time left on one terminal line, rewritten
// in place a few times a second. Cheap enough to be told of every record: it looks at the clock
// only every kRecordsPerClockLook records.
class ProgressMeter {
public:
  // `fd` is written to only when `enabled`.
  ProgressMeter(int fd, bool enabled, std::int64_t recordCount);
  ~ProgressMeter();
  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;

  void Report(std::int64_t recordIndex) {
    if (enabled_ && (recordIndex & (kRecordsPerClockLook - 1)) == 0) Look(recordIndex);
  }
  // Clears the line, if one was shown.
  void Finish();

  // The line for `done` records after `elapsed`, without the return that starts it.
  static std::string Line(std::int64_t done, std::int64_t count, std::chrono::duration<double> elapsed);

private:
  static constexpr std::int64_t kRecordsPerClockLook = 1024;
  static constexpr std::chrono::milliseconds kInterval{250};

  void Look(std::int64_t recordIndex);
  void Write(const std::string& text);

  int fd_;
  bool enabled_;
  bool shown_ = false;
  std::int64_t count_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastShown_;
};

}  // namespace velmora
