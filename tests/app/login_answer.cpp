// SPDX-License-Identifier: GPL-3.0-or-later
#include "login_answer.h"

#include <QApplication>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>

#include "login_dialog.h"

namespace {

// Types text key by key, also characters QTest's key clicks cannot name (Chinese).
void Type(QWidget* box, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
  }
}

}  // namespace

LoginAnswer::LoginAnswer(Reply reply) : reply_(std::move(reply)) {
  // The dialog runs its own event loop, so it is answered from a timer inside that loop.
  QObject::connect(&watcher_, &QTimer::timeout, [this] {
    auto* dialog = qobject_cast<LoginDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || asked_) return;
    asked_ = true;
    prefill_ = dialog->UserName()->text();
    if (reply_.cancel) {
      dialog->CancelButton()->click();
      return;
    }
    if (reply_.userName) {
      dialog->UserName()->clear();
      Type(dialog->UserName(), *reply_.userName);
    }
    Type(dialog->Password(), reply_.password);
    dialog->OkButton()->click();
  });
  watcher_.start(5);
}
