// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void InstallQtTranslations(QCoreApplication& application, const QLocale& locale) {
  // The translator lives as long as the application that uses it.
  auto* translator = new QTranslator(&application);
  // Tries the locale's UI languages in order (zh_CN, then zh…), as qtbase_zh_CN.qm is named.
  if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}
