// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress_bar.h"

#include <QStyleOptionProgressBar>

void ProgressBar::initStyleOption(QStyleOptionProgressBar* option) const {
  QProgressBar::initStyleOption(option);
  if (option->minimum == option->maximum) option->maximum = option->minimum + 1;
}
