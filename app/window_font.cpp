// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_font.h"

#include <QStringList>

QFont WindowFont() {
  static const bool substituted = [] {
    const QStringList faces{QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei Mono"),
                            QStringLiteral("Noto Sans Mono CJK SC")};
    for (const char* family : {"宋体", "SimSun", "新宋体", "NSimSun"}) {
      QFont::insertSubstitutions(QString::fromUtf8(family), faces);
    }
    return true;
  }();
  (void)substituted;
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(12);
  // UMing's built-in 12 px bitmaps are only used, and crisp, without antialiasing.
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}
