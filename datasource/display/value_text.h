// SPDX-License-Identifier: GPL-3.0-or-later
// How a value is shown: date and time patterns, and the display text of each kind of value.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace velmora {

// How dates and times are written: Qt-style patterns (d dd M MM yy yyyy, h hh H HH m mm s ss
// z zzz AP ap, '...' literals), taken by the window from the system locale so that this
// library stays free of Qt. The names serve ddd/dddd/MMM/MMMM and AP/ap. "yy" is written as
// "yyyy" (see DateTimeText).
struct DateTimePatterns {
  std::string shortDate = "yyyy/M/d";
  std::string longTime = "H:mm:ss";
  std::string amText = "AM";
  std::string pmText = "PM";
  std::array<std::string, 12> monthNames{"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};
  std::array<std::string, 12> shortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 7> dayNames{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                      "Friday", "Saturday", "Sunday"};
  std::array<std::string, 7> shortDayNames{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
};

// Dates and times written by a set of patterns, each pattern worked out once rather than for
// every value: a table may hold millions of them. The year is always written with four
// digits, also where the pattern has two, so that no date on the page loses its century.
class DateTimeText {
public:
  explicit DateTimeText(const DateTimePatterns& patterns);
  // The short date, then the long time after a space unless the time is exactly midnight;
  // the value rounded to the second first (to the millisecond where the time shows them).
  void Append(std::string& out, const DateTimeParts& value) const;

private:
  enum class Field : std::uint8_t {
    Literal, Day, Month, Year, Hour12, Hour, Minute, Second, Millisecond, AmPmLower, AmPmUpper,
  };
  // A field in `width` places (3 and 4 are names for days and months), or literal text.
  struct Piece {
    Field field;
    int width;
    std::string literal;
  };
  static std::vector<Piece> Compile(std::string_view pattern);
  static bool ShowsMilliseconds(const std::vector<Piece>& pieces);
  void AppendPieces(std::string& out, const std::vector<Piece>& pieces, const DateTimeParts& value) const;

  DateTimePatterns names_;  // for the names of days and months
  std::vector<Piece> date_;
  std::vector<Piece> time_;
  int timeUnit_;  // in nanoseconds: what the time shows is rounded to it
  std::array<std::string, 4> amPm_;  // am, pm in lower case, then in upper case
};

// Appends the display text of one value: what the opened table shows for it and the page
// generator writes. Independent of the process locale.
void AppendValueText(std::string& out, const Value& value, const DateTimeText& dates);
// The same text as a view: a Text value's own bytes, any other written into `scratch`.
inline std::string_view ValueText(const Value& value, const DateTimeText& dates, std::string& scratch) {
  if (value.kind == ValueKind::Text) return value.bytes;
  scratch.clear();
  AppendValueText(scratch, value, dates);
  return scratch;
}

void AppendBooleanText(std::string& out, bool value);
void AppendIntegerText(std::string& out, std::int64_t value);
void AppendDoubleText(std::string& out, double value);
void AppendSingleText(std::string& out, float value);
void AppendCurrencyText(std::string& out, std::int64_t tenThousandths);
void AppendDecimalText(std::string& out, const DecimalValue& value);
void AppendGuidText(std::string& out, const std::array<std::uint8_t, 16>& storageBytes);

// A number written as plain decimal text ([-]digits[.digits], no leading zeros, at most 38
// digits) is shown as a part of that text: its trailing fraction zeros and point dropped, and
// "0" for zero. Sets `shown` to that part; false, for the caller to decode the number, when
// `written` is not such text.
bool ShownPartOfDecimalText(std::string_view written, std::string_view& shown);

}  // namespace velmora
