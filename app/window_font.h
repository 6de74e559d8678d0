// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The window's font: "宋体" at 12 pixels, drawn without antialiasing. Linux has no SimSun, so the
// family is mapped to Ming faces whose 12 px metrics match it (12 px per CJK glyph, 6 px per
// ASCII character); the layout's label widths depend on that.
QFont WindowFont();
