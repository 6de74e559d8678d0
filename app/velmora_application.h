// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <utility>

// The application object: the classic Windows look, Qt's own dialogs in the desktop's language,
// and the one place where failures of the window's handlers end up, shown in the error box,
// after which the window goes on.
class VelmoraApplication : public QApplication {
public:
  VelmoraApplication(int& argc, char** argv);

  // Backstop for a failure thrown straight out of an event function.
  bool notify(QObject* receiver, QEvent* event) override;

  // Runs one event handler. Qt Widgets is built without exception support, so a failure must
  // not unwind through its frames (their destructors would be skipped); it is stopped here,
  // at the edge of the handler, and shown.
  template <typename Handler>
  static void RunHandler(Handler&& handler) {
    try {
      std::forward<Handler>(handler)();
    } catch (...) {
      ShowErrorBox(std::current_exception());
    }
  }

  // The modal error box: the failure's message with the full-stop rule (ErrorBoxText), the
  // application title as caption, the critical icon and an OK button.
  static void ShowErrorBox(std::exception_ptr failure);

  // The title derived from the running executable's file name.
  static QString Title();
};

// The application title for an executable: its file name without the folder, cut at the first
// full stop, every letter after the first in lower case and the first as it stands
// ("VELMORA.EXE" gives "Velmora", "velmora" stays "velmora").
QString ApplicationTitleFor(const QString& executablePath);
