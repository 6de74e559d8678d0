// Date/Time display text from Qt-style patterns, the system's short date and long time.
#include <charconv>
#include <cstdlib>

#include "value_text.h"

namespace velmora {
namespace {

void AppendPadded(std::string& out, int value, int width) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, std::abs(value)).ptr;
  const int length = static_cast<int>(end - digits);
  if (value < 0) out += '-';
  if (length < width) out.append(static_cast<std::size_t>(width - length), '0');
  out.append(digits, end);
}

// Monday = 0, proleptic Gregorian calendar as OLE dates use it.
int DayOfWeek(int year, int month, int day) {
  static constexpr int kMonthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) --year;
  const int sunday0 = (year + year / 4 - year / 100 + year / 400 + kMonthOffset[month - 1] + day) % 7;
  return (sunday0 + 13) % 7;
}

std::size_t RunLength(std::string_view pattern, std::size_t at) {
  std::size_t end = at;
  while (end < pattern.size() && pattern[end] == pattern[at]) ++end;
  return end - at;
}

bool HasAmPm(std::string_view pattern) {
  bool quoted = false;
  for (char c : pattern) {
    if (c == '\'') quoted = !quoted;
    else if (!quoted && (c == 'a' || c == 'A')) return true;
  }
  return false;
}

void AppendAmPm(std::string& out, const std::string& text, bool upper) {
  for (char c : text) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    out += c;
  }
}

// Appends a quoted literal starting at `at` (a quote); "''" stands for one quote, inside a
// literal or outside. Returns where the pattern goes on.
std::size_t AppendLiteral(std::string& out, std::string_view pattern, std::size_t at) {
  if (at + 1 < pattern.size() && pattern[at + 1] == '\'') {
    out += '\'';
    return at + 2;
  }
  std::size_t i = at + 1;
  while (i < pattern.size()) {
    if (pattern[i] != '\'') {
      out += pattern[i++];
    } else if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
      out += '\'';
      i += 2;
    } else {
      return i + 1;
    }
  }
  return i;
}

void AppendPattern(std::string& out, std::string_view pattern, const DateTimeParts& t,
                   const DateTimePatterns& names) {
  const bool twelveHour = HasAmPm(pattern);
  const int millisecond = t.nanosecond / 1'000'000;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'') {
      i = AppendLiteral(out, pattern, i);
      continue;
    }
    const std::size_t run = RunLength(pattern, i);
    std::size_t used = std::min<std::size_t>(run, 2);
    switch (c) {
      case 'd':
      case 'M': {
        used = std::min<std::size_t>(run, 4);
        const int number = c == 'd' ? t.day : t.month;
        // Names need a valid month; a damaged value still shows its number.
        if (used <= 2 || t.month < 1 || t.month > 12) {
          AppendPadded(out, number, static_cast<int>(used));
        } else if (c == 'd') {
          const int weekday = DayOfWeek(t.year, t.month, t.day);
          out += used == 3 ? names.shortDayNames[weekday] : names.dayNames[weekday];
        } else {
          out += used == 3 ? names.shortMonthNames[t.month - 1] : names.monthNames[t.month - 1];
        }
        break;
      }
      case 'y':
        if (run >= 4) {
          used = 4;
          AppendPadded(out, t.year, 4);
        } else if (run >= 2) {
          AppendPadded(out, std::abs(t.year) % 100, 2);
        } else {
          used = 1;
          out += c;
        }
        break;
      case 'h':
        AppendPadded(out, twelveHour ? (t.hour % 12 == 0 ? 12 : t.hour % 12) : t.hour,
                     static_cast<int>(used));
        break;
      case 'H': AppendPadded(out, t.hour, static_cast<int>(used)); break;
      case 'm': AppendPadded(out, t.minute, static_cast<int>(used)); break;
      case 's': AppendPadded(out, t.second, static_cast<int>(used)); break;
      case 'z': {
        used = std::min<std::size_t>(run, 3);
        const std::size_t start = out.size();
        AppendPadded(out, millisecond, 3);
        // "z" is the fraction after a decimal point: no trailing zeros, at least one digit.
        if (used < 3) {
          while (out.size() > start + 1 && out.back() == '0') out.pop_back();
        }
        break;
      }
      case 'A':
      case 'a':
        used = i + 1 < pattern.size() && (pattern[i + 1] == 'P' || pattern[i + 1] == 'p') ? 2 : 1;
        AppendAmPm(out, t.hour < 12 ? names.amText : names.pmText, c == 'A');
        break;
      case 't':
        used = run;  // a time zone: values from a database carry none
        break;
      default:
        used = 1;
        out += c;
    }
    i += used;
  }
}

}  // namespace

void AppendDateTimeText(std::string& out, const DateTimeParts& value,
                        const DateTimePatterns& patterns) {
  AppendPattern(out, patterns.shortDate, value, patterns);
  if (value.hour == 0 && value.minute == 0 && value.second == 0 && value.nanosecond == 0) return;
  out += ' ';
  AppendPattern(out, patterns.longTime, value, patterns);
}

}  // namespace velmora
