// SPDX-License-Identifier: GPL-3.0-or-later
// Both roads to one page: the window driven by its controls and the command given the same
// choices write the same bytes (the window's text is what its output box holds, as UTF-8).
#include <QListWidget>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include "command_run.h"
#include "fixtures.h"
#include "form1.h"
#include "layout_choice.h"
#include "message_box_capture.h"
#include "qt_test_main.h"

namespace {

struct Choices {
  const char* file;
  const char* table;
  std::vector<const char*> fields;  // empty: every field, in table order
  LayoutChoice layout;
};

QByteArray WindowPage(const Choices& c) {
  TForm1 form;
  form.eddb->setText(QString::fromStdString(velmora::FixtureConnection(c.file)));
  const CapturedBox box = CaptureMessageBox([&] {
    form.btdbopen->click();
    form.cmbtable->setCurrentIndex(form.cmbtable->findText(QString::fromUtf8(c.table)));
    if (c.fields.empty()) {
      while (form.listbox->count() > 0) {
        form.listbox->setCurrentRow(0);
        form.btadd->click();
      }
    }
    for (const char* field : c.fields) {
      form.listbox->setCurrentItem(form.listbox->findItems(QString::fromUtf8(field), Qt::MatchExactly).value(0));
      form.btadd->click();
    }
    GenerateWithLayout(form, c.layout);
  });
  if (box.shown) qWarning("error box: %s", qPrintable(box.text));
  return form.mohtml->text().toUtf8();
}

QByteArray CommandPage(const Choices& c) {
  const LayoutChoice& l = c.layout;
  std::vector<std::string> arguments{"--connection", velmora::FixtureConnection(c.file), "--table", c.table,
                                     "--format", l.format == 0 ? "html" : "asp", "--style", l.style == 0 ? "row" : "table",
                                     "--border", std::to_string(l.border), "--spacing", std::to_string(l.spacing),
                                     "--padding", std::to_string(l.padding)};
  for (const char* field : c.fields) arguments.insert(arguments.end(), {"--field", field});
  const velmora::CommandRun run = velmora::RunPageCommand(arguments);
  if (run.status != 0) qWarning("velmora-page: %s", run.err.c_str());
  return QByteArray::fromStdString(run.out);
}

}  // namespace

class WindowAndCommandTest : public QObject {
  Q_OBJECT

private slots:
  void samePageBytes() {
    const Choices cases[] = {
        {"one_row.mdb", "OneRow", {}, {0, 0, 1, 1, 1}},
        {"one_row.mdb", "OneRow", {"Name"}, {1, 0, 1, 1, 1}},
        {"unicode_text.mdb", "统计 [表] 'Ünïcode' \"q\"", {"备注 😀", "名称 [含] 'Quote' \"双\""}, {1, 1, 0, 5, 10}},
        {"unicode_text.mdb", "统计 [表] 'Ünïcode' \"q\"", {}, {0, 1, 2, 3, 4}},
        // Dates and times in the system locale's patterns, which both roads take.
        {"all_types.mdb", "AllTypes", {}, {0, 0, 1, 1, 1}},
        {"all_types.mdb", "AllTypes", {}, {0, 1, 10, 0, 7}},
        {"nulls.mdb", "Nulls", {}, {0, 1, 1, 1, 1}},
        {"jet3_gbk.mdb", "员工", {}, {0, 0, 1, 1, 1}},
        {"memo_sizes.mdb", "Memos", {}, {0, 1, 1, 1, 1}},
        {"empty_table.mdb", "Empty", {}, {1, 1, 1, 1, 1}},
        {"many_rows.mdb", "ManyRows", {}, {0, 1, 0, 0, 0}},
    };
    for (const Choices& c : cases) {
      const QByteArray window = WindowPage(c);
      QVERIFY2(window.startsWith(c.layout.format == 0 ? "<HEAD>\r\n" : "<%@ CODEPAGE=65001 %>\r\n"), c.table);
      QVERIFY2(window.endsWith("</BODY>\r\n</HTML>"), c.table);
      QVERIFY2(CommandPage(c) == window, c.table);
    }
  }
};

VELMORA_TEST_MAIN(WindowAndCommandTest)
#include "window_bytes_test.moc"
