#include "shell/ApplicationSetup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/prompt/Prompt.h"
#include "shell/BookShelfPicture.h"

namespace shell {

void ApplicationSetup::apply(QApplication& application) {
  // Not the application's display name: the window system would add it to every caption.
  platform::Prompt::setProgramName(QString::fromUtf8(kSystemName));
  QApplication::setWindowIcon(BookShelfPicture::icon());
  // Month and day names of the calendar, and number formats, as a Chinese librarian reads them.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  installQtTranslation(application);
}

void ApplicationSetup::installQtTranslation(QApplication& application) {
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
  else
    delete translator;  // without the translation package Qt's own texts stay English
}

}  // namespace shell
