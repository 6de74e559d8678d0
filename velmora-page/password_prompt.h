// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace velmora {

// The password for a login. When standard input is a terminal: asks "Password: " on standard
// error and reads one line with echo off (the login box shows no password either), putting the
// echo back afterwards. Otherwise: the first line of standard input, for scripts. Without its
// line end; cut to the login box's length. Empty when the input ends first.
std::string ReadPassword();

}  // namespace velmora
