#pragma once

#include <array>
#include <string>
#include <string_view>

#include "value.h"

namespace velmora {

// How dates and times are written: Qt-style patterns (d dd M MM yy yyyy, h hh H HH m mm s ss
// z zzz AP ap, '...' literals), taken by the window from the system locale so that this
// library stays free of Qt. The names serve ddd/dddd/MMM/MMMM and AP/ap.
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

// Appends the display text of one value: what the opened table shows for it and the page
// generator writes. Independent of the process locale.
void AppendValueText(std::string& out, const Value& value, const DateTimePatterns& patterns);

void AppendBooleanText(std::string& out, bool value);
void AppendIntegerText(std::string& out, std::int64_t value);
void AppendDoubleText(std::string& out, double value);
void AppendSingleText(std::string& out, float value);
void AppendCurrencyText(std::string& out, std::int64_t tenThousandths);
void AppendDecimalText(std::string& out, const DecimalValue& value);
void AppendGuidText(std::string& out, const std::array<std::uint8_t, 16>& storageBytes);
void AppendDateTimeText(std::string& out, const DateTimeParts& value,
                        const DateTimePatterns& patterns);

}  // namespace velmora
