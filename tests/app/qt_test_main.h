// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTest>

#include "velmora_application.h"

// QTEST_MAIN with the program's own application object, so tests see its style and error box.
#define VELMORA_TEST_MAIN(TestClass)                       \
  int main(int argc, char* argv[]) {                       \
    VelmoraApplication application(argc, argv);            \
    TestClass test;                                        \
    return QTest::qExec(&test, argc, argv);                \
  }
