// SPDX-License-Identifier: GPL-3.0-or-later
// The login dialog: what it shows, where the focus starts, the length limit, and what OK, Cancel
// and Esc hand back.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "active_window.h"
#include "login_dialog.h"
#include "qt_test_main.h"

namespace {

// Runs AskForLogin while `act` works the dialog once it is up.
std::optional<velmora::LoginCredentials> Ask(const std::string& userName,
                                             const std::function<void(LoginDialog&)>& act) {
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<LoginDialog*>(QApplication::activeModalWidget())) {
      watcher.stop();
      act(*dialog);
    }
  });
  watcher.start(5);
  return AskForLogin(nullptr, "cn", userName);
}

}  // namespace

class LoginDialogTest : public QObject {
  Q_OBJECT

private slots:
  void shows() {
    LoginDialog dialog(QStringLiteral("cn"), QStringLiteral("bob"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Database Login"));
    QCOMPARE(dialog.DatabaseName()->text(), QStringLiteral("cn"));
    QCOMPARE(dialog.UserName()->text(), QStringLiteral("bob"));
    QVERIFY(dialog.Password()->text().isEmpty());
    QCOMPARE(dialog.Password()->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.OkButton()->text(), QStringLiteral("&OK"));
    QVERIFY(dialog.OkButton()->isDefault());
    QCOMPARE(dialog.CancelButton()->text(), QStringLiteral("Cancel"));
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
    QVERIFY(labels.contains(QStringLiteral("Database:")));
    QVERIFY(labels.contains(QStringLiteral("&User Name:")));
    QVERIFY(labels.contains(QStringLiteral("&Password:")));
  }

  void focusStartsOnPasswordUnlessNoUserName() {
    for (const bool named : {true, false}) {
      LoginDialog dialog(QStringLiteral("cn"), named ? QStringLiteral("bob") : QString());
      QVERIFY(ShowActive(dialog));
      QCOMPARE(QApplication::focusWidget(), named ? dialog.Password() : dialog.UserName());
    }
  }

  void atMost31Characters() {
    const std::string longName(40, 'u');
    LoginDialog dialog(QStringLiteral("cn"), QString::fromStdString(longName));
    QCOMPARE(dialog.UserName()->text().size(), 31);
    QVERIFY(ShowActive(dialog));
    QTest::keyClicks(dialog.Password(), QString(40, QLatin1Char('p')));
    QCOMPARE(dialog.Password()->text().size(), 31);
  }

  void okHandsOverWhatWasTyped() {
    const auto typed = Ask("bob", [](LoginDialog& dialog) {
      QTest::keyClicks(dialog.Password(), QStringLiteral("s3cret"));
      QTest::keyClick(dialog.Password(), Qt::Key_Return);  // OK is the default button
    });
    QVERIFY(typed.has_value());
    QCOMPARE(typed->userName, std::string("bob"));
    QCOMPARE(typed->password, std::string("s3cret"));
  }

  void cancelAndEscapeCancel() {
    QVERIFY(!Ask("bob", [](LoginDialog& dialog) { dialog.CancelButton()->click(); }).has_value());
    QVERIFY(!Ask("", [](LoginDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }).has_value());
  }
};

VELMORA_TEST_MAIN(LoginDialogTest)
#include "login_dialog_test.moc"
