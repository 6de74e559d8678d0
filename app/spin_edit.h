// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// An integer edit box with up and down arrows that, unlike QSpinBox, may hold any text: its
// value is the text read as a decimal integer, or the minimum when it does not read as one.
// Typing takes digits, signs and the decimal separator only; the arrows and the Up and Down
// keys step by one within the range; leaving the box pulls an out-of-range value to the nearest
// bound.
class SpinEdit : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int minValue READ MinValue WRITE SetMinValue)
  Q_PROPERTY(int maxValue READ MaxValue WRITE SetMaxValue)
  Q_PROPERTY(int value READ Value WRITE SetValue)

public:
  explicit SpinEdit(QWidget* parent = nullptr);

  int MinValue() const { return minValue_; }
  void SetMinValue(int value) { minValue_ = value; }
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value) { maxValue_ = value; }

  int Value() const;
  // Writes the value, pulled into the range, as the text.
  void SetValue(int value);
  QString Text() const;
  QLineEdit* Editor() const { return edit_; }
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  int Clamped(int value) const;
  bool KeyAccepted(const QString& typed) const;

  int minValue_ = 0;
  int maxValue_ = 0;
  QLineEdit* edit_;
  QToolButton* up_;
  QToolButton* down_;
};
