// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class TForm1;

// Presses the choose button and picks `path` in its file dialog, typed as a user would.
void ChooseFile(TForm1& form, const QString& path);
