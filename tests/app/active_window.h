// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Shows a window and waits until it is the active one, as it is once a user has clicked it.
// A window manager activates a new window; a bare X server (xvfb-run) runs none, so the
// window asks for activation itself once it is on screen.
bool ShowActive(QWidget& window);
