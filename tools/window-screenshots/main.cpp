// Shows the window and photographs each page from the screen, the way a user sees it.
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "form1.h"
#include "velmora_application.h"

namespace {

bool Photograph(TForm1& form, QWidget* page, const QDir& folder, const char* name) {
  page->raise();
  QTest::qWait(300);  // let the X server catch up with the repaint
  const QPixmap shot = form.screen()->grabWindow(form.winId());
  const QString path = folder.filePath(QString::fromLatin1(name));
  if (shot.save(path)) return true;
  std::fprintf(stderr, "window-screenshots: cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  VelmoraApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: window-screenshots <folder>\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  TForm1 form;
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  form.rgtype->SetItemIndex(1);  // the table settings are the more telling state
  const bool taken = Photograph(form, form.plone, folder, "page-data-source.png") &&
                     Photograph(form, form.pltype, folder, "page-layout.png") &&
                     Photograph(form, form.plhtml, folder, "page-output.png");
  return taken ? 0 : 1;
}
