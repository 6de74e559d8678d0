// SPDX-License-Identifier: GPL-3.0-or-later
// Just enough JSON to read what the Access readers print: objects keep their key order,
// numbers keep their text so no digit is lost before a comparison, and control characters
// inside strings are taken as they are, since mdb-json writes them raw.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;  // String contents (UTF-8) or the number as written
    std::vector<JsonValue> items;
    // A member is declared here and defined below: a std::pair naming the still incomplete
    // JsonValue is rejected by clang's library checks.
    struct Member;
    std::vector<Member> members;

    // The member named `key`, or nullptr.
    const JsonValue* Find(std::string_view key) const;
    const JsonValue& operator[](std::string_view key) const;  // throws if absent
};

struct JsonValue::Member {
    std::string name;
    JsonValue value;
};

// Throws std::runtime_error on malformed input.
JsonValue ParseJson(std::string_view text);
// A stream of values, as mdb-json prints one object per row.
std::vector<JsonValue> ParseJsonStream(std::string_view text);
