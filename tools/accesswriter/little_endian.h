// SPDX-License-Identifier: GPL-3.0-or-later
// Every multi-byte number in an Access file is little-endian, whatever the machine.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace accesswriter {

inline void Put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void Put32(std::uint8_t* at, std::uint32_t value) {
    Put16(at, value & 0xFFFF);
    Put16(at + 2, value >> 16);
}

inline void Put64(std::uint8_t* at, std::uint64_t value) {
    Put32(at, static_cast<std::uint32_t>(value));
    Put32(at + 4, static_cast<std::uint32_t>(value >> 32));
}

inline void PutDouble(std::uint8_t* at, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Put64(at, bits);
}

// Appending forms for blobs built up field by field (table definitions, catalog text).
inline void Append16(std::string& out, std::uint32_t value) {
    std::uint8_t bytes[2];
    Put16(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), 2);
}

inline void Append32(std::string& out, std::uint32_t value) {
    std::uint8_t bytes[4];
    Put32(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

}  // namespace accesswriter
