// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_road.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include "form1.h"
#include "message_box_capture.h"

// Works the window's own controls, so the form's handlers run as they do for a user, and reads its
// lists back as text. The steps build on each other: a table has to be listed before it can be
// chosen, and chosen before its fields can be found.
QStringList Entries(const QListWidget* list) {
  QStringList entries;
  for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
  return entries;
}

QStringList TableList(const TForm1& form) {
  QStringList names;
  for (int i = 0; i < form.cmbtable->count(); ++i) names << form.cmbtable->itemText(i);
  return names;
}

void ChooseFile(TForm1& form, const QString& path) {
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (QApplication::activeModalWidget() != form.OpenDlg) return;
    watcher.stop();
    form.OpenDlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
    // QFileDialog declares accept() protected, so it is called by name. That ends the modal loop
    // in which the click below is waiting.
    QMetaObject::invokeMethod(form.OpenDlg, "accept");
  });
  watcher.start(5);
  form.btopendb->click();
}

bool OpenQuietly(TForm1& form) {
  const CapturedBox box = CaptureMessageBox([&] { form.btdbopen->click(); });
  if (box.shown) qWarning("error box: %s", qPrintable(box.text));
  return !box.shown;
}

void ChooseTableAndFields(TForm1& form, const QString& table, const QStringList& fields) {
  form.cmbtable->setCurrentIndex(form.cmbtable->findText(table));
  for (const QString& field : fields) {
    form.listbox->setCurrentItem(form.listbox->findItems(field, Qt::MatchExactly).value(0));
    form.btadd->click();
  }
}
