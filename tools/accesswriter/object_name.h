// SPDX-License-Identifier: GPL-3.0-or-later
// Access compares object and column names without regard to the case of ASCII letters.
#pragma once

#include <string_view>

namespace accesswriter {

inline bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace accesswriter
