// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProgressBar>

// A progress bar whose empty range (a table without rows) shows an empty bar. Qt draws a range
// of 0 to 0 as its busy indicator, a moving bar that would tell of work that is not going on.
class ProgressBar : public QProgressBar {
  Q_OBJECT

public:
  using QProgressBar::QProgressBar;

protected:
  void initStyleOption(QStyleOptionProgressBar* option) const override;
};
