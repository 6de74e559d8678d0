// SPDX-License-Identifier: GPL-3.0-or-later
// The error box: the application title, and the box shown for a failure that ends a handler or
// escapes an event function, after which the program goes on.
#include <QTest>
#include <stdexcept>

#include "active_window.h"
#include "message_box_capture.h"
#include "qt_test_main.h"

namespace {

// A widget whose key presses fail, as an event function of ours could.
class FailingWidget : public QWidget {
protected:
  void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("key failed"); }
};

}  // namespace

class ErrorBoxTest : public QObject {
  Q_OBJECT

private slots:
  void applicationTitle() {
    struct Case {
      const char* executable;
      const char* title;
    };
    const Case cases[] = {
        {"/usr/bin/velmora", "velmora"},
        {"velmora", "velmora"},
        {"/opt/VELMORA.EXE", "Velmora"},
        {"/x/my.wizard.bin", "my"},
        {"/x/Data-Wizard", "Data-wizard"},
        {"/x/.hidden", ""},
        {"/x/数据Wizard", "数据wizard"},
    };
    for (const Case& c : cases) {
      QCOMPARE(ApplicationTitleFor(QString::fromUtf8(c.executable)), QString::fromUtf8(c.title));
    }
    QCOMPARE(VelmoraApplication::Title(), QStringLiteral("app_error_box_test"));
  }

  void failureInHandler() {
    bool rest = false;
    const CapturedBox box = CaptureMessageBox([&] {
      VelmoraApplication::RunHandler([&] {
        throw std::runtime_error("cn: 数据库打不开");
        rest = true;  // never reached: the failure ends the handler
      });
    });
    QVERIFY(box.shown);
    QVERIFY(!rest);
    QCOMPARE(box.title, VelmoraApplication::Title());
    QCOMPARE(box.text, QStringLiteral("cn: 数据库打不开."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }

  void handlerWithoutFailureShowsNothing() {
    int runs = 0;
    const CapturedBox box = CaptureMessageBox([&] { VelmoraApplication::RunHandler([&] { ++runs; }); });
    QCOMPARE(runs, 1);
    QVERIFY(!box.shown);
  }

  void failureEscapingAnEventFunction() {
    FailingWidget widget;
    widget.setFocusPolicy(Qt::StrongFocus);
    QVERIFY(ShowActive(widget));
    const CapturedBox box = CaptureMessageBox([&] { QTest::keyClick(&widget, Qt::Key_A); });
    QVERIFY(box.shown);
    QCOMPARE(box.text, QStringLiteral("key failed."));
    // The program goes on: the widget still takes events.
    QVERIFY(widget.isVisible());
    QVERIFY(CaptureMessageBox([&] { QTest::keyClick(&widget, Qt::Key_B); }).shown);
  }
};

VELMORA_TEST_MAIN(ErrorBoxTest)
#include "error_box_test.moc"
