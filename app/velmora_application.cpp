#include "velmora_application.h"

#include <QFileInfo>
#include <QMessageBox>
#include <stdexcept>

#include "qt_translations.h"

VelmoraApplication::VelmoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setStyle(QStringLiteral("Windows"));
  InstallQtTranslations(*this, QLocale::system());
}

bool VelmoraApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowErrorBox(std::current_exception());
    return true;
  }
}

void VelmoraApplication::ShowErrorBox(std::exception_ptr failure) {
  QString message;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    message = QString::fromUtf8(error.what());
  } catch (...) {
    message = QStringLiteral("Unknown failure");
  }
  QMessageBox box(QMessageBox::Critical, Title(), ErrorBoxText(message), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

QString VelmoraApplication::Title() {
  return ApplicationTitleFor(QCoreApplication::applicationFilePath());
}

QString ApplicationTitleFor(const QString& executablePath) {
  QString name = QFileInfo(executablePath).fileName();
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return name;
  return name.left(1) + name.mid(1).toLower();
}

QString ErrorBoxText(QString message) {
  // The rule compares character codes only, so a message ending in "。" would get a second
  // stop; our own messages therefore end without one.
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) message += QLatin1Char('.');
  return message;
}
