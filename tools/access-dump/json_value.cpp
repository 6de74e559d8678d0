#include "json_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace velmora::access_dump {
namespace {

void AppendBase64(std::string& out, std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out.push_back('"');
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                 static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[v >> s & 63]);
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out.push_back(kAlphabet[v >> 18 & 63]);
    out.push_back(kAlphabet[v >> 12 & 63]);
    out.push_back(i + 1 < bytes.size() ? kAlphabet[v >> 6 & 63] : '=');
    out.push_back('=');
  }
  out.push_back('"');
}

// `mantissa` / 10^scale as a plain decimal string.
void AppendScaled(std::string& out, bool negative, unsigned __int128 mantissa, int scale) {
  char digits[64];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + static_cast<int>(mantissa % 10));
    mantissa /= 10;
  } while (mantissa != 0);
  while (n <= scale) digits[n++] = '0';
  out.push_back('"');
  if (negative) out.push_back('-');
  for (int i = n - 1; i >= 0; --i) {
    out.push_back(digits[i]);
    if (i == scale && i != 0) out.push_back('.');
  }
  out.push_back('"');
}

template <typename T>
void AppendNumber(std::string& out, T number) {
  if (!std::isfinite(number)) {
    out += "null";
    return;
  }
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  out.append(buffer, result.ptr);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
          out += escape;
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

void AppendJsonValue(std::string& out, const Value& value) {
  char buffer[64];
  switch (value.kind) {
    case ValueKind::Null: out += "null"; break;
    case ValueKind::Boolean: out += value.boolean ? "true" : "false"; break;
    case ValueKind::Integer: out += std::to_string(value.integer); break;
    case ValueKind::Single: AppendNumber(out, value.single); break;
    case ValueKind::Double: AppendNumber(out, value.real); break;
    case ValueKind::Currency: {
      bool negative = value.integer < 0;
      unsigned __int128 magnitude = negative ? 0 - static_cast<unsigned __int128>(value.integer)
                                             : static_cast<unsigned __int128>(value.integer);
      // Two's complement: negating in 128 bits keeps INT64_MIN exact.
      if (negative) magnitude = static_cast<std::uint64_t>(-(value.integer + 1)) + std::uint64_t{1};
      AppendScaled(out, negative, magnitude, 4);
      break;
    }
    case ValueKind::Decimal:
      AppendScaled(out, value.decimal.negative && value.decimal.mantissa != 0, value.decimal.mantissa,
                   value.decimal.scale);
      break;
    case ValueKind::DateTime: {
      const DateTimeParts& d = value.dateTime;
      std::snprintf(buffer, sizeof buffer, "\"%04d-%02d-%02dT%02d:%02d:%02d\"", d.year, d.month, d.day,
                    d.hour, d.minute, d.second);
      out += buffer;
      break;
    }
    case ValueKind::Text: AppendJsonString(out, value.bytes); break;
    case ValueKind::Binary: AppendBase64(out, value.bytes); break;
    case ValueKind::Guid: {
      const auto& g = value.guid;
      std::snprintf(buffer, sizeof buffer,
                    "\"{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}\"", g[3],
                    g[2], g[1], g[0], g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12], g[13],
                    g[14], g[15]);
      out += buffer;
      break;
    }
  }
}

}  // namespace velmora::access_dump
