// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "command_line.h"

namespace velmora {

// Runs the wizard's road for the options: opens the connection (asking for the password with
// --login), then lists the tables, lists a table's fields or writes the page. Failures are
// thrown with the texts the window's error box shows; exit statuses are the caller's.
void RunPageCommand(const PageCommandOptions& options);

}  // namespace velmora
