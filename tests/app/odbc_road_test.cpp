// SPDX-License-Identifier: GPL-3.0-or-later
// The whole road once against a PostgreSQL server through ODBC: an ODBC string typed into the
// data source box, the login dialog answered, a table chosen, its page generated and copied.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <cstdio>

#include "active_window.h"
#include "form1.h"
#include "login_answer.h"
#include "message_box_capture.h"
#include "qt_test_main.h"

namespace {

// The server the CTest fixture started: KEY=VALUE lines, values maybe in single quotes.
QHash<QString, QString> ServerState() {
  // An unset variable gives an empty file name, which cannot be opened, so the map comes back
  // empty. The test reads a missing port as "no server" and skips.
  QHash<QString, QString> state;
  QFile file(qEnvironmentVariable("VELMORA_PG_STATE"));
  if (!file.open(QIODevice::ReadOnly)) return state;
  for (const QByteArray& line : file.readAll().split('\n')) {
    // Only the first equals sign splits the line, so a value may hold more of them. A line without
    // one, such as the empty piece after the last newline, is passed over.
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) continue;
    QString value = QString::fromUtf8(line.mid(equals + 1));
    // The size check keeps a lone quote from counting as both the opening and the closing one. For
    // a quoted abc the size is 5, and mid(1, 3) leaves abc.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))) {
      value = value.mid(1, value.size() - 2);
    }
    state.insert(QString::fromUtf8(line.left(equals)), value);
  }
  return state;
}

// Keeps the combo box's order, so a position in this list is also the index to choose there.
QStringList TableList(const TForm1& form) {
  QStringList names;
  for (int i = 0; i < form.cmbtable->count(); ++i) names << form.cmbtable->itemText(i);
  return names;
}

}  // namespace

// A single slot walks one form through every step, and each step builds on what the one before
// left in the window.
class OdbcRoadTest : public QObject {
  Q_OBJECT

private slots:
  void postgresqlTableToCopiedPage() {
    const QHash<QString, QString> state = ServerState();
    if (!state.contains(QStringLiteral("VELMORA_PG_PORT"))) {
      std::printf("skipped: no test server (run through ctest, which starts one)\n");
      QSKIP("no test server");
    }
    const QString user = state.value(QStringLiteral("VELMORA_PG_USER"));
    const QString password = state.value(QStringLiteral("VELMORA_PG_PASSWORD"));
    TForm1 form;
    QVERIFY(ShowActive(form));
    // The string names another user; the one typed into the dialog wins.
    const QString typed = QStringLiteral("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=") +
                          state.value(QStringLiteral("VELMORA_PG_PORT")) +
                          QStringLiteral(";Database=") + state.value(QStringLiteral("VELMORA_PG_DATABASE")) +
                          QStringLiteral(";UID=nobody");
    form.eddb->setText(typed);
    form.chklogin->setChecked(true);
    {
      // A wrong password: the server's refusal, without the password, and nothing listed.
      const QString wrong = QStringLiteral("wr;o}ng 错");
      // Set up before the click, because the click runs the modal dialog and returns only after it
      // has been answered. The inner block ends this answer's life before the second one is made.
      LoginAnswer refused({user, wrong, false});
      const CapturedBox box = CaptureMessageBox([&] { form.btdbopen->click(); });
      QVERIFY(box.shown);
      QVERIFY2(box.text.contains(QStringLiteral("password authentication failed")), qPrintable(box.text));
      QVERIFY2(!box.text.contains(wrong) && !box.text.contains(password), qPrintable(box.text));
      QCOMPARE(form.cn.State(), velmora::ConnectionState::Closed);
      QCOMPARE(form.cmbtable->count(), 0);
    }
    LoginAnswer answer({user, password, false});
    const CapturedBox box = CaptureMessageBox([&] { form.btdbopen->click(); });
    QVERIFY2(!box.shown, qPrintable(box.text));
    QVERIFY(answer.Asked());
    // The dialog starts with the UID of the typed string, although another user then logs in.
    QCOMPARE(answer.Prefill(), QStringLiteral("nobody"));
    QCOMPARE(form.cn.State(), velmora::ConnectionState::Open);

    const QStringList tables = TableList(form);
    // Covers a plain name, a name outside ASCII and one with its schema in front.
    for (const char* listed : {"kinds", "订单", "sales.orders"}) {
      QVERIFY2(tables.contains(QString::fromUtf8(listed)), listed);
    }
    for (const char* left : {"kinds_view", "kinds_summary"}) QVERIFY2(!tables.contains(QLatin1String(left)), left);
    // Opening selects nothing, so the choice below is a real index change and loads the table.
    QCOMPARE(form.cmbtable->currentIndex(), -1);

    form.cmbtable->setCurrentIndex(tables.indexOf(QStringLiteral("kinds")));
    QCOMPARE(form.listbox->item(0)->text(), QStringLiteral("id"));
    QCOMPARE(form.lblcount->text(), QStringLiteral("3"));
    QCOMPARE(form.pb->maximum(), 3);
    for (const QString& field : {QStringLiteral("id"), QStringLiteral("label"), QStringLiteral("flag"),
                                 QStringLiteral("amount")}) {
      // Adding takes the field out of this list, so each one is looked up by its text and not by a
      // fixed row.
      form.listbox->setCurrentItem(form.listbox->findItems(field, Qt::MatchExactly).value(0));
      form.btadd->click();
    }
    form.btnextdb->click();
    form.Button1->click();
    // Record 1 has markup characters to escape and an amount of 18 digits, more than a double
    // holds exactly. Empty values in records 2 and 3 still take a line of four spaces, so each
    // record keeps four lines.
    const QString page = QStringLiteral(
        "<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\r\n<TITLE>Velmora之向导页</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<FONT SIZE=3>\r\n<HR>\r\n"
        "    1\r\n    中文 &lt;&amp;&quot;\r\n    True\r\n    12345678901234.5678\r\n<HR>\r\n"
        "    2\r\n    \r\n    False\r\n    -0.0001\r\n<HR>\r\n"
        "    3\r\n    \r\n    \r\n    \r\n<HR>\r\n"
        "</FONT>\r\n</BODY>\r\n</HTML>");
    QCOMPARE(form.mohtml->text(), page);
    // Emptied first, so the text compared below can only come from this click.
    QApplication::clipboard()->clear();
    form.btcopy->click();
    QCOMPARE(QApplication::clipboard()->text(), page);

    // The ASP page carries the string as typed, never the password given at login.
    form.Button2->click();
    form.rgformat->Button(1)->click();
    form.Button1->click();
    QVERIFY(form.mohtml->text().contains(QStringLiteral("<% rs.open \"kinds\",\"") + typed + QStringLiteral("\" %>")));
    QVERIFY(!form.mohtml->text().contains(password));
  }
};

VELMORA_TEST_MAIN(OdbcRoadTest)
#include "odbc_road_test.moc"
