// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_dialog_choice.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include "form1.h"

void ChooseFile(TForm1& form, const QString& path) {
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (QApplication::activeModalWidget() != form.OpenDlg) return;
    watcher.stop();
    form.OpenDlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
    QMetaObject::invokeMethod(form.OpenDlg, "accept");
  });
  watcher.start(5);
  form.btopendb->click();
}
