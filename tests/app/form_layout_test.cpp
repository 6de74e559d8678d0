// SPDX-License-Identifier: GPL-3.0-or-later
// The window as it is first shown: every control's parent, place, caption or contents, keyboard
// order and starting state, the font's measure, the pictures and resizing.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

#include "active_window.h"
#include "form1.h"
#include "qt_test_main.h"
#include "radio_group.h"
#include "spin_edit.h"

namespace {

struct ControlCase {
  const char* name;
  const char* parent;
  QRect geometry;
  const char* contents;  // as Describe() puts it
  int keyboardOrder;     // among its siblings; -1 for controls that take no focus
  bool enabled;
};

// Every control of the window. Labels with an underlined letter but no control to focus carry
// the letter as rich text; the table settings start disabled.
const ControlCase kControls[] = {
    {"plone", "TForm1", {0, 0, 449, 309}, "panel raised", 0, true},
    {"pltype", "TForm1", {0, 0, 449, 309}, "panel raised", 1, true},
    {"plhtml", "TForm1", {0, 0, 449, 308}, "panel raised", 2, true},
    // Data source page.
    {"Label1", "plone", {11, 17, 54, 12}, "数据类型:", -1, true},
    {"cmbdbtype", "plone", {76, 13, 240, 20}, "[Access] #0", 0, true},
    {"chklogin", "plone", {346, 18, 88, 17}, "显示登陆框 unchecked", 4, true},
    {"Label2", "plone", {11, 46, 54, 12}, "数据来源:", -1, true},
    {"eddb", "plone", {75, 41, 299, 20}, "", 1, true},
    {"btopendb", "plone", {376, 40, 23, 22}, "picture 16x16 hint 选择数据源", -1, true},
    {"btdbopen", "plone", {400, 40, 23, 22}, "picture 16x15 hint 打开数据源", -1, true},
    {"Label3", "plone", {11, 75, 54, 12}, "数据表名:", -1, true},
    {"cmbtable", "plone", {75, 70, 145, 20}, "[] #-1", 2, true},
    {"Label4", "plone", {11, 102, 54, 12}, "字段列表:", -1, true},
    {"listbox", "plone", {75, 100, 145, 153}, "[] single", 3, true},
    {"btadd", "plone", {225, 106, 53, 23}, "添加", 6, true},
    {"btdel", "plone", {225, 146, 53, 23}, "删除", 7, true},
    {"btup", "plone", {225, 186, 53, 23}, "上移", 9, true},
    {"btdown", "plone", {225, 226, 53, 23}, "下移", 10, true},
    {"Label7", "plone", {283, 85, 54, 12}, "显示列表:", -1, true},
    {"listboxnew", "plone", {283, 103, 153, 153}, "[] single", 5, true},
    {"btnextdb", "plone", {367, 274, 73, 25}, "下一步(&N)", 8, true},
    // Layout page.
    {"Panel1", "pltype", {8, 12, 233, 286}, "panel raised", 3, true},
    {"rgformat", "Panel1", {11, 6, 209, 49}, "格式 [HTML|ASP] #0", 2, true},
    {"rgtype", "Panel1", {11, 64, 209, 47}, "样式 [行样式|表格样式] #0", 0, true},
    {"gbtable", "Panel1", {10, 126, 209, 145}, "表格属性", 1, false},
    {"Label8", "gbtable", {12, 24, 72, 12}, "边框粗细(<u>B</u>):", -1, true},
    {"edb", "gbtable", {116, 19, 65, 21}, "1 in 0..10", 0, true},
    {"Label9", "gbtable", {12, 52, 84, 12}, "单元格边距(<u>D</u>):", -1, true},
    {"edd", "gbtable", {116, 46, 65, 21}, "1 in 0..10", 1, true},
    {"Label10", "gbtable", {12, 77, 78, 12}, "单元格间距(<u>E</u>)", -1, true},
    {"ede", "gbtable", {116, 72, 65, 21}, "1 in 0..10", 2, true},
    {"GroupBox1", "pltype", {265, 7, 168, 198}, "", 0, true},
    {"Image2", "GroupBox1", {12, 18, 145, 165}, "picture 150x200", -1, true},
    {"Image1", "GroupBox1", {12, 18, 145, 168}, "picture 150x200", -1, true},
    {"Label5", "pltype", {270, 220, 54, 12}, "数据行数:", -1, true},
    {"lblcount", "pltype", {330, 221, 0, 12}, "", -1, true},
    {"pb", "pltype", {272, 240, 161, 18}, "0 in 0..100", 4, true},
    {"Button3", "pltype", {272, 272, 75, 25}, "上一步(&P)", 2, true},
    {"Button1", "pltype", {360, 272, 75, 25}, "下一步(&N)", 1, true},
    // Output page.
    {"mohtml", "plhtml", {10, 12, 429, 250}, "", 0, true},
    {"Button2", "plhtml", {200, 276, 75, 25}, "上一步(&P)", 2, true},
    {"btcopy", "plhtml", {284, 276, 75, 25}, "复制(&C)", 3, true},
    {"btok", "plhtml", {367, 276, 75, 25}, "关闭(&O)", 1, true},
};

QString Items(const QStringList& items) { return QLatin1Char('[') + items.join(QLatin1Char('|')) + QLatin1Char(']'); }

// A control's caption or contents in one line, by its kind.
QString Describe(QWidget* widget) {
  if (auto* spin = qobject_cast<SpinEdit*>(widget)) {
    return QStringLiteral("%1 in %2..%3").arg(spin->Text()).arg(spin->MinValue()).arg(spin->MaxValue());
  }
  if (auto* radio = qobject_cast<RadioGroup*>(widget)) {
    return QStringLiteral("%1 %2 #%3").arg(radio->title(), Items(radio->Items())).arg(radio->ItemIndex());
  }
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return QStringLiteral("%1 #%2").arg(Items(items)).arg(combo->currentIndex());
  }
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    const bool single = list->selectionMode() == QAbstractItemView::SingleSelection;
    return Items(items) + (single ? QStringLiteral(" single") : QStringLiteral(" multiple"));
  }
  if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    return check->text() + (check->isChecked() ? QStringLiteral(" checked") : QStringLiteral(" unchecked"));
  }
  if (auto* tool = qobject_cast<QToolButton*>(widget)) {
    const QSize size = tool->icon().availableSizes().value(0);
    return QStringLiteral("picture %1x%2 hint %3").arg(size.width()).arg(size.height()).arg(tool->toolTip());
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (!label->pixmap().isNull()) {
      return QStringLiteral("picture %1x%2").arg(label->pixmap().width()).arg(label->pixmap().height());
    }
    return label->text();
  }
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
    return QStringLiteral("%1 in %2..%3").arg(bar->value()).arg(bar->minimum()).arg(bar->maximum());
  }
  if (auto* memo = qobject_cast<QsciScintilla*>(widget)) return memo->text();
  if (auto* frame = qobject_cast<QFrame*>(widget)) {
    const bool raised = frame->frameShape() == QFrame::Panel && frame->frameShadow() == QFrame::Raised;
    return raised ? QStringLiteral("panel raised") : QStringLiteral("frame");
  }
  return QStringLiteral("?");
}

// The focus chain the keyboard orders give: siblings by their order, containers in place of
// their controls. Progress bars take no focus.
QStringList ExpectedKeyboardChain(const QString& parent) {
  std::vector<const ControlCase*> children;
  for (const ControlCase& control : kControls) {
    if (parent == QLatin1String(control.parent) && control.keyboardOrder >= 0) children.push_back(&control);
  }
  std::sort(children.begin(), children.end(),
            [](const ControlCase* a, const ControlCase* b) { return a->keyboardOrder < b->keyboardOrder; });
  QStringList chain;
  for (const ControlCase* child : children) {
    const QStringList inner = ExpectedKeyboardChain(QLatin1String(child->name));
    bool container = false;
    for (const ControlCase& control : kControls) container |= QLatin1String(control.parent) == QLatin1String(child->name);
    if (container) {
      chain << inner;
    } else if (QLatin1String(child->name) != QLatin1String("pb")) {
      chain << QLatin1String(child->name);
    }
  }
  return chain;
}

// The window's actual focus chain, each focusable widget named by the listed control it
// belongs to (radio buttons by their group, a spin box's edit by the spin box).
QStringList ActualKeyboardChain(TForm1& form) {
  QSet<QString> listed;
  for (const ControlCase& control : kControls) listed.insert(QLatin1String(control.name));
  QStringList chain;
  for (QWidget* widget = form.nextInFocusChain(); widget != &form; widget = widget->nextInFocusChain()) {
    if (!(widget->focusPolicy() & Qt::TabFocus)) continue;
    QWidget* owner = widget;
    while (owner != nullptr && !listed.contains(owner->objectName())) owner = owner->parentWidget();
    if (owner == nullptr || owner->parentWidget() == nullptr) continue;
    if (chain.isEmpty() || chain.back() != owner->objectName()) chain << owner->objectName();
  }
  return chain;
}

}  // namespace

class FormLayoutTest : public QObject {
  Q_OBJECT

private slots:
  void window() {
    TForm1 form;
    QCOMPARE(form.objectName(), QStringLiteral("TForm1"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Velmora 数据库向导"));
    QCOMPARE(form.size(), QSize(449, 310));
    QCOMPARE(form.pos(), QPoint(192, 107));
    QCOMPARE(QApplication::style()->name(), QStringLiteral("windows"));
    QCOMPARE(form.font().family(), QStringLiteral("宋体"));
    QCOMPARE(form.font().pixelSize(), 12);
    QVERIFY(form.font().styleStrategy() & QFont::NoAntialias);
    const QList<QSize> iconSizes = form.windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(32, 32)));
    QVERIFY(iconSizes.contains(QSize(16, 16)));
  }

  void fontMeasuresLikeSimSun() {
    TForm1 form;
    const QFontMetrics metrics(form.font());
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("数据类型:")), 54);
    // The shown text of "单元格边距(&D):", the access key's "&" hidden.
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("单元格边距(D):")), 84);
    QCOMPARE(form.Label1->fontMetrics().horizontalAdvance(form.Label1->text()), 54);
  }

  // The output box shows its text in the face the window's font stands for, at 12 pixels.
  void outputBoxFont() {
    TForm1 form;
    char family[128] = {};
    form.mohtml->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, 0UL, static_cast<void*>(family));
    QCOMPARE(QString::fromLatin1(family), QFontInfo(form.font()).family());
    const double points = form.mohtml->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, 0UL) / 100.0;
    QCOMPARE(qRound(points * form.mohtml->logicalDpiY() / 72.0), 12);
  }

  void everyControl() {
    TForm1 form;
    for (const ControlCase& control : kControls) {
      const QString name = QLatin1String(control.name);
      auto* widget = form.findChild<QWidget*>(name);
      QVERIFY2(widget != nullptr, control.name);
      const QString parent = widget->parentWidget() ? widget->parentWidget()->objectName() : QString();
      QCOMPARE(parent, QLatin1String(control.parent));
      QCOMPARE(widget->geometry(), control.geometry);
      QCOMPARE(Describe(widget), QString::fromUtf8(control.contents));
      QVERIFY2(widget->isEnabledTo(widget->parentWidget()) == control.enabled, control.name);
    }
  }

  // The two combo boxes' drop-down lists and the two field lists show entries 12 px high.
  void itemHeight() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    {
      const QSignalBlocker quiet(form.cmbtable);  // choosing a table would open it
      form.cmbtable->addItems({QStringLiteral("甲表"), QStringLiteral("Table")});
    }
    form.listbox->addItems({QStringLiteral("字段"), QStringLiteral("Field")});
    form.listboxnew->addItem(QStringLiteral("显示"));
    for (QAbstractItemView* view : {form.cmbdbtype->view(), form.cmbtable->view(),
                                    static_cast<QAbstractItemView*>(form.listbox),
                                    static_cast<QAbstractItemView*>(form.listboxnew)}) {
      for (int row = 0; row < view->model()->rowCount(); ++row) {
        QCOMPARE(view->visualRect(view->model()->index(row, 0)).height(), 12);
      }
    }
    QCOMPARE(form.listbox->visualItemRect(form.listbox->item(1)).top(), 12);
  }

  void keyboardOrder() {
    TForm1 form;
    const QStringList expected = ExpectedKeyboardChain(QStringLiteral("TForm1"));
    QStringList actual = ActualKeyboardChain(form);
    // The chain is a ring; where it is entered is the first focus, checked when shown.
    const qsizetype start = actual.indexOf(expected.front());
    actual = actual.mid(start) + actual.mid(0, start);
    QCOMPARE(actual, expected);
    QVERIFY(ShowActive(form));
    QCOMPARE(QApplication::focusWidget(), form.cmbdbtype);
    QTest::keyClick(form.cmbdbtype, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.eddb);
  }

  void firstShown() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Pages are stacked, all visible; the data source page lies in front.
    for (QWidget* page : {form.plone, form.pltype, form.plhtml}) QVERIFY(page->isVisible());
    QCOMPARE(form.childAt(200, 150)->window(), &form);
    QVERIFY(form.plone->isAncestorOf(form.childAt(100, 150)));
    QCOMPARE(form.cmbdbtype->currentText(), QStringLiteral("Access"));
    QVERIFY(!form.chklogin->isChecked());
    QCOMPARE(form.GroupBox1->childAt(50, 50), form.Image1);
    QVERIFY(!form.gbtable->isEnabled());
    QCOMPARE(form.cn.State(), velmora::ConnectionState::Closed);
    QVERIFY(!form.ds.Active());
    QCOMPARE(form.ds.Name(), std::string("ds"));
  }

  void resizingLeavesControlsInPlace() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (const QSize size : {QSize(800, 600), QSize(200, 100)}) {
      form.resize(size);
      QCoreApplication::processEvents();
      for (const ControlCase& control : kControls) {
        QCOMPARE(form.findChild<QWidget*>(QLatin1String(control.name))->geometry(), control.geometry);
      }
    }
  }

  // The previews show at their natural size from the top-left corner, cut off by their frame.
  void previewsAreTopLeftAndWhite() {
    TForm1 form;
    for (QLabel* image : {form.Image1, form.Image2}) {
      QVERIFY(image->alignment() & Qt::AlignTop);
      QVERIFY(image->alignment() & Qt::AlignLeft);
      QVERIFY(!image->hasScaledContents());
      const QImage picture = image->pixmap().toImage();
      QCOMPARE(QColor(picture.pixel(1, 1)).lightness() > 240, true);
    }
  }
};

VELMORA_TEST_MAIN(FormLayoutTest)
#include "form_layout_test.moc"
