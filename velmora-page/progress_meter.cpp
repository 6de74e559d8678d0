// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress_meter.h"

#include <unistd.h>

#include <cstdio>

namespace velmora {

// lastShown_ starts equal to start_, so a page done within the first 250 ms shows no line at all.
ProgressMeter::ProgressMeter(int fd, bool enabled, std::int64_t recordCount)
    : fd_(fd), enabled_(enabled), count_(recordCount), start_(std::chrono::steady_clock::now()),
      lastShown_(start_) {}

ProgressMeter::~ProgressMeter() { Finish(); }

void ProgressMeter::Look(std::int64_t recordIndex) {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastShown_ < kInterval) return;
  lastShown_ = now;
  // The return rewrites the line in place, and the escape erases what a longer earlier line left
  // at its end.
  Write("\r" + Line(recordIndex, count_, now - start_) + "\x1b[K");
  shown_ = true;
}

// Clearing shown_ makes a second call, such as the destructor's, write nothing.
void ProgressMeter::Finish() {
  if (shown_) Write("\r\x1b[K");
  shown_ = false;
}

std::string ProgressMeter::Line(std::int64_t done, std::int64_t count, std::chrono::duration<double> elapsed) {
  const double seconds = elapsed.count();
  // A rate of 0, from no time or no records done, picks the line without an estimate and avoids
  // dividing by zero.
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  char line[160];
  if (rate > 0) {
    // Adding 0.5 rounds to the nearest second: 2000 of 20100 done in 10 s is 200 a second, 90.5 s
    // left, shown as 1:31.
    const auto left = static_cast<long long>(static_cast<double>(count - done) / rate + 0.5);
    std::snprintf(line, sizeof line, "已写 %lld / %lld 条记录，每秒 %.0f 条，剩余 %lld:%02lld",
                  static_cast<long long>(done), static_cast<long long>(count), rate, left / 60, left % 60);
  } else {
    std::snprintf(line, sizeof line, "已写 %lld / %lld 条记录", static_cast<long long>(done),
                  static_cast<long long>(count));
  }
  return line;
}

void ProgressMeter::Write(const std::string& text) {
  // A terminal that takes no more is no reason to fail the page.
  [[maybe_unused]] const ssize_t written = ::write(fd_, text.data(), text.size());
}

}  // namespace velmora
