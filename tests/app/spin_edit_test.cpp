// SPDX-License-Identifier: GPL-3.0-or-later
// The spin box: what typing takes, stepping within the range, correction on leaving, and the
// value of texts that are not integers.
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "active_window.h"
#include "qt_test_main.h"
#include "spin_edit.h"

namespace {

// A box of the window's kind: 0 to 10, starting at 1, with a second widget to move focus to.
struct Fixture {
  QWidget window;
  SpinEdit* spin = new SpinEdit(&window);
  QLineEdit* other = new QLineEdit(&window);

  Fixture() {
    spin->SetMinValue(0);
    spin->SetMaxValue(10);
    spin->SetValue(1);
    other->move(0, 40);
    window.show();
    spin->setFocus();
  }
};

}  // namespace

class SpinEditTest : public QObject {
  Q_OBJECT

private slots:
  void typing() {
    struct Case {
      const char* typed;
      const char* text;  // after typing at the end of "1"
    };
    const Case cases[] = {
        {"2", "12"},     {"-", "1-"},     {"+", "1+"},   {".", "1."},  // the C locale's separator
        {"a", "1"},      {" ", "1"},      {"x5", "15"},  {",", "1"},
        {"9z9", "199"},  {"\r", "1"},
    };
    for (const Case& c : cases) {
      Fixture f;
      QVERIFY(ShowActive(f.window));
      f.spin->Editor()->end(false);
      QTest::keyClicks(f.spin->Editor(), QString::fromLatin1(c.typed));
      QCOMPARE(f.spin->Text(), QString::fromLatin1(c.text));
    }
  }

  void editingKeysStillWork() {
    Fixture f;
    QVERIFY(ShowActive(f.window));
    f.spin->Editor()->end(false);
    QTest::keyClick(f.spin->Editor(), Qt::Key_Backspace);
    QCOMPARE(f.spin->Text(), QString());
    QTest::keyClicks(f.spin->Editor(), QStringLiteral("7"));
    QTest::keyClick(f.spin->Editor(), Qt::Key_Home);
    QTest::keyClick(f.spin->Editor(), Qt::Key_Delete);
    QCOMPARE(f.spin->Text(), QString());
  }

  void steppingStaysInRange() {
    Fixture f;
    QVERIFY(ShowActive(f.window));
    for (int i = 0; i < 12; ++i) QTest::keyClick(f.spin->Editor(), Qt::Key_Up);
    QCOMPARE(f.spin->Text(), QStringLiteral("10"));
    f.spin->DownButton()->click();
    QCOMPARE(f.spin->Value(), 9);
    for (int i = 0; i < 12; ++i) QTest::keyClick(f.spin->Editor(), Qt::Key_Down);
    QCOMPARE(f.spin->Text(), QStringLiteral("0"));
    f.spin->UpButton()->click();
    QCOMPARE(f.spin->Value(), 1);
  }

  // Out of range texts stay while typing and are pulled to the nearest bound on leaving; texts
  // that are no integer count as the minimum and stay as typed.
  void leavingAndValues() {
    struct Case {
      const char* typed;
      int valueWhileTyping;
      const char* textAfterLeaving;
      int valueAfterLeaving;
    };
    const Case cases[] = {
        {"55", 55, "10", 10}, {"-3", -3, "0", 0},   {"+7", 7, "+7", 7},   {"1.5", 0, "1.5", 0},
        {"", 0, "", 0},       {"-", 0, "-", 0},     {"007", 7, "007", 7}, {"99999999999", 0, "99999999999", 0},
        {"10", 10, "10", 10}, {"0", 0, "0", 0},
    };
    for (const Case& c : cases) {
      Fixture f;
      QVERIFY(ShowActive(f.window));
      f.spin->Editor()->clear();
      QTest::keyClicks(f.spin->Editor(), QString::fromLatin1(c.typed));
      QCOMPARE(f.spin->Value(), c.valueWhileTyping);
      f.other->setFocus();
      QCOMPARE(f.spin->Text(), QString::fromLatin1(c.textAfterLeaving));
      QCOMPARE(f.spin->Value(), c.valueAfterLeaving);
    }
  }

  void stepFromNonInteger() {
    Fixture f;
    QVERIFY(ShowActive(f.window));
    f.spin->Editor()->setText(QStringLiteral("4.5"));
    QTest::keyClick(f.spin->Editor(), Qt::Key_Up);  // from the value 0
    QCOMPARE(f.spin->Text(), QStringLiteral("1"));
  }
};

VELMORA_TEST_MAIN(SpinEditTest)
#include "spin_edit_test.moc"
