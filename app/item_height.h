// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractItemView;

// Every entry of the view (a list box, or a combo box's drop-down list) is this many pixels
// high, whatever the font and style would choose.
void SetItemHeight(QAbstractItemView* view, int pixels);
