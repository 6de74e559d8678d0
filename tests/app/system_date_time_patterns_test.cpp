// SPDX-License-Identifier: GPL-3.0-or-later
// Time-zone parts are dropped from the system's time pattern; quoted text stays.
#include <QTest>

#include "qt_test_main.h"
#include "system_date_time_patterns.h"

class SystemDateTimePatternsTest : public QObject {
  Q_OBJECT

private slots:
  void withoutTimeZone() {
    struct Case {
      const char* pattern;
      const char* expected;
    };
    const Case cases[] = {
        {"HH:mm:ss t", "HH:mm:ss"},
        {"h:mm:ss AP tttt", "h:mm:ss AP"},
        {"tt HH:mm:ss", "HH:mm:ss"},
        {"HH t mm", "HH mm"},
        {"HH:mm:ss  ttt", "HH:mm:ss"},
        {"HH:mm:ss", "HH:mm:ss"},
        {"HH'h't mm", "HH'h' mm"},
        {"HH 'at' mm", "HH 'at' mm"},  // a quoted t is text
        {"ap h'点'mm'分' t", "ap h'点'mm'分'"},
        {"", ""},
    };
    for (const Case& c : cases) {
      QCOMPARE(WithoutTimeZone(QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected));
    }
  }
};

VELMORA_TEST_MAIN(SystemDateTimePatternsTest)
#include "system_date_time_patterns_test.moc"
