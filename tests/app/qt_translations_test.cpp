// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs Qt draws follow the desktop's language: registered twice, under a Chinese and
// under an English locale, and each run expects the texts of its own language. The login
// dialog's texts are the program's own and stay as they are.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "form1.h"
#include "login_dialog.h"
#include "message_box_capture.h"
#include "qt_test_main.h"

namespace {

// The strings are UTF-8 and keep the ampersand that marks an access key, because the widgets'
// text() returns it too. Decode them with fromUtf8 before comparing.
struct QtTexts {
  QLocale::Language language;
  const char* ok;
  const char* open;
  const char* cancel;
  const char* lookIn;
  const char* fileName;
};

// A run under a further language needs its own row here, or initTestCase fails.
const QtTexts kTexts[] = {
    {QLocale::Chinese, "确定", "打开(&O)", "取消", "查找范围：", "文件名称(&N)："},
    {QLocale::English, "OK", "&Open", "Cancel", "Look in:", "File &name:"},
};

// Null when no row fits. A failed initTestCase keeps the other slots from running, so they use the
// pointer without a check.
const QtTexts* TextsOfTheSystemLanguage() {
  for (const QtTexts& texts : kTexts) {
    if (texts.language == QLocale::system().language()) return &texts;
  }
  return nullptr;
}

struct FileDialogTexts {
  QStringList buttons;
  QString lookIn;
  QString fileName;
};

// Opens the choose button's dialog, reads it and cancels it.
FileDialogTexts ReadFileDialog(TForm1& form) {
  FileDialogTexts seen;
  QTimer watcher;
  // The click below stays inside the dialog's own event loop, so the dialog can only be read from
  // a timer that fires in that loop.
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (QApplication::activeModalWidget() != form.OpenDlg) return;
    watcher.stop();
    for (QAbstractButton* button : form.OpenDlg->findChild<QDialogButtonBox*>()->buttons()) {
      seen.buttons << button->text();
    }
    // These are the object names inside Qt's own file dialog. A native desktop dialog would have
    // no such children to find.
    seen.lookIn = form.OpenDlg->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
    seen.fileName = form.OpenDlg->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
    QMetaObject::invokeMethod(form.OpenDlg, "reject");
  });
  watcher.start(5);
  form.btopendb->click();
  return seen;
}

}  // namespace

class QtTranslationsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QVERIFY2(TextsOfTheSystemLanguage() != nullptr,
             qPrintable("run under a Chinese or English locale, not " + QLocale::system().name()));
  }

  void errorBoxButton() {
    // The exception thrown inside RunHandler is what brings up the box; only its button text
    // matters here.
    const CapturedBox box = CaptureMessageBox(
        [] { VelmoraApplication::RunHandler([] { throw std::runtime_error("打不开"); }); });
    QVERIFY(box.shown);
    QCOMPARE(box.okText, QString::fromUtf8(TextsOfTheSystemLanguage()->ok));
  }

  void fileDialog() {
    const QtTexts& expected = *TextsOfTheSystemLanguage();
    TForm1 form;
    const FileDialogTexts seen = ReadFileDialog(form);
    QCOMPARE(seen.buttons, QStringList({QString::fromUtf8(expected.open), QString::fromUtf8(expected.cancel)}));
    QCOMPARE(seen.lookIn, QString::fromUtf8(expected.lookIn));
    QCOMPARE(seen.fileName, QString::fromUtf8(expected.fileName));
  }

  void loginDialogKeepsItsOwnTexts() {
    LoginDialog dialog(QStringLiteral("shop"), QString());
    QStringList buttons;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) buttons << button->text();
    // The same English texts are expected in both runs, in the order the buttons were created.
    QCOMPARE(buttons, QStringList({QStringLiteral("&OK"), QStringLiteral("Cancel")}));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Database Login"));
  }
};

VELMORA_TEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
