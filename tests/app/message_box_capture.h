// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

// What a modal message box showed while an action ran; the box is closed with its OK button.
struct CapturedBox {
  bool shown = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QString okText;  // what the OK button says, in the application's language
};

CapturedBox CaptureMessageBox(const std::function<void()>& action);
