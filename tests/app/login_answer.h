// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTimer>
#include <optional>

// Answers the login dialog once it comes up during an action: types `password` into its
// password box, replaces the user name when one is given, and presses "&OK"; with `cancel`
// it presses "Cancel" instead. Remembers the user name the dialog was prefilled with.
class LoginAnswer {
public:
  struct Reply {
    std::optional<QString> userName;  // nullopt: keep the prefilled name
    QString password;
    bool cancel = false;
  };

  explicit LoginAnswer(Reply reply);

  bool Asked() const { return asked_; }
  const QString& Prefill() const { return prefill_; }

private:
  Reply reply_;
  QTimer watcher_;
  bool asked_ = false;
  QString prefill_;
};
