// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

class QCoreApplication;

// Installs Qt's own translations (standard buttons, the file dialog, edit menus) for the
// locale, so the dialogs Qt draws follow the desktop's language like the rest of the window.
// Our own texts are written in the language they are shown in and are not translated. A locale
// without a catalogue (or without the catalogues installed) keeps Qt's English texts.
void InstallQtTranslations(QCoreApplication& application, const QLocale& locale);
