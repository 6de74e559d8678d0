// SPDX-License-Identifier: GPL-3.0-or-later
#include "active_window.h"

#include <QTest>
#include <QWidget>

bool ShowActive(QWidget& window) {
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return false;
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}
