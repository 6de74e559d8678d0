// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box_capture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

CapturedBox CaptureMessageBox(const std::function<void()>& action) {
  CapturedBox captured;
  // The box runs its own event loop, so it is read and closed from a timer inside that loop.
  QTimer watcher;
  watcher.setInterval(5);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || captured.shown) return;
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    captured = {true, box->windowTitle(), box->text(), box->icon(), box->standardButtons(), ok->text()};
    ok->click();
  });
  watcher.start();
  action();
  return captured;
}
