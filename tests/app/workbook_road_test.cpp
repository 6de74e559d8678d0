// SPDX-License-Identifier: GPL-3.0-or-later
// The whole road over a workbook, one row per file: choose it with the file button, open it,
// find its sheet in the table list, pick fields and generate the page.
#include <QApplication>
#include <QDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include <vector>

#include "active_window.h"
#include "form1.h"
#include "layout_choice.h"
#include "qt_test_main.h"
#include "window_road.h"

namespace {

const QString kHead = QStringLiteral(
    "<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\r\n"
    "<TITLE>Velmora之向导页</TITLE>\r\n</HEAD>\r\n<BODY>\r\n");

}  // namespace

class WorkbookRoadTest : public QObject {
  Q_OBJECT

private slots:
  void fromFileButtonToPage() {
    struct Case {
      QString file;
      QStringList tables;  // as cmbtable lists them
      QStringList fields;
      QString body;  // the page between the head and "</BODY>"
    };
    const QString fixtures = QStringLiteral(VELMORA_XLSX_FIXTURES);
    std::vector<Case> cases = {
        {QDir(fixtures).filePath(QStringLiteral("kinds.xlsx")),
         {QStringLiteral("Sheet1$"), QStringLiteral("隐藏$"), QStringLiteral("空$"), QStringLiteral("区域")},
         {QStringLiteral("名称"), QStringLiteral("真假"), QStringLiteral("数量"), QStringLiteral("名称1"),
          QStringLiteral("a#b")},
         QStringLiteral("<FONT SIZE=3>\r\n<HR>\r\n"
                        "    苹果\r\n    True\r\n    3\r\n    苹果x\r\n    1.5\r\n<HR>\r\n"
                        "    \r\n    \r\n    \r\n    \r\n    \r\n<HR>\r\n"
                        "    梨\r\n    False\r\n    -2.25\r\n    \r\n    1E15\r\n<HR>\r\n</FONT>\r\n")},
    };
    // The same small workbook as Excel 97-2003 and as Office Open XML, made by Excel itself.
    // The file dialog answers with the canonical path.
    const QDir corpus(QDir(QStringLiteral(VELMORA_SPREADSHEET_CORPUS)).canonicalPath());
    const QString madeByExcel = QStringLiteral("<FONT SIZE=3>\r\n<HR>\r\n"
                                               "    Hebrew\r\n    שלום\r\n    עולם\r\n<HR>\r\n"
                                               "    \r\n    \r\n    \r\n<HR>\r\n"
                                               "    1337\r\n    13.37\r\n    1337\r\n<HR>\r\n</FONT>\r\n");
    if (QDir(QStringLiteral(VELMORA_SPREADSHEET_CORPUS)).exists()) {
      for (const char* name : {"text_and_numbers.xls", "text_and_numbers.xlsx"}) {
        cases.push_back({corpus.filePath(QString::fromLatin1(name)),
                         {QStringLiteral("Sheet1$"), QStringLiteral("Sheet2$"), QStringLiteral("Sheet3$")},
                         {QStringLiteral("English"), QStringLiteral("Hello"), QStringLiteral("World")},
                         madeByExcel});
      }
    } else {
      qInfo("skipped: corpus not found (the workbooks made by Excel)");
    }
    for (const Case& c : cases) {
      TForm1 form;
      QVERIFY(ShowActive(form));
      ChooseFile(form, c.file);
      QCOMPARE(form.eddb->text(),
               QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + c.file + QStringLiteral(";Persist Security Info=False"));
      QVERIFY2(OpenQuietly(form), qPrintable(c.file));
      QCOMPARE(TableList(form), c.tables);
      ChooseTableAndFields(form, QStringLiteral("Sheet1$"), c.fields);
      QCOMPARE(form.lblcount->text(), QStringLiteral("3"));
      QCOMPARE(Entries(form.listboxnew), c.fields);
      GenerateWithLayout(form, {0, 0, 1, 0, 0});
      QCOMPARE(form.mohtml->text(), kHead + c.body + QStringLiteral("</BODY>\r\n</HTML>"));
    }
  }
};

VELMORA_TEST_MAIN(WorkbookRoadTest)
#include "workbook_road_test.moc"
