// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace velmora {

inline constexpr const char* kNoError = "no error";

// The message `action` fails with, or kNoError.
inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return kNoError;
}

}  // namespace velmora
