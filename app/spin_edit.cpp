// SPDX-License-Identifier: GPL-3.0-or-later
#include "spin_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr int kArrowWidth = 15;

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

SpinEdit::SpinEdit(QWidget* parent)
    : QWidget(parent),
      edit_(new QLineEdit(this)),
      up_(MakeArrow(this, Qt::UpArrow)),
      down_(MakeArrow(this, Qt::DownArrow)) {
  // A focus policy of its own, though the edit takes the focus: the keyboard order passes by
  // widgets without one.
  setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(edit_);
  edit_->installEventFilter(this);
  connect(up_, &QToolButton::clicked, this, [this] { SetValue(Value() + 1); });
  connect(down_, &QToolButton::clicked, this, [this] { SetValue(Value() - 1); });
  SetValue(0);
}

int SpinEdit::Value() const {
  bool ok = false;
  const int value = edit_->text().toInt(&ok, 10);
  return ok ? value : minValue_;
}

void SpinEdit::SetValue(int value) { edit_->setText(QString::number(Clamped(value))); }

QString SpinEdit::Text() const { return edit_->text(); }

int SpinEdit::Clamped(int value) const {
  // Equal bounds mean no range at all.
  if (minValue_ == maxValue_) return value;
  return std::clamp(value, minValue_, maxValue_);
}

bool SpinEdit::KeyAccepted(const QString& typed) const {
  if (typed.isEmpty()) return true;  // a key that types nothing: arrows, Home, Delete...
  const QChar c = typed.front();
  if (c == QLatin1Char('\r')) return false;  // Enter types no value either
  if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;  // Backspace, Ctrl+C/V/X/Z...
  return c.isDigit() ? c.unicode() < 0x80
                     : c == QLatin1Char('+') || c == QLatin1Char('-') ||
                           QString(c) == QLocale().decimalPoint();
}

bool SpinEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      SetValue(Value() + (key->key() == Qt::Key_Up ? 1 : -1));
      return true;
    }
    if (!KeyAccepted(key->text())) {
      QApplication::beep();
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    const int value = Value();
    if (Clamped(value) != value) SetValue(value);
  }
  return false;
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int arrowsLeft = width() - kArrowWidth;
  edit_->setGeometry(0, 0, arrowsLeft, height());
  const int upHeight = height() / 2;
  up_->setGeometry(arrowsLeft, 0, kArrowWidth, upHeight);
  down_->setGeometry(arrowsLeft, upHeight, kArrowWidth, height() - upHeight);
}
