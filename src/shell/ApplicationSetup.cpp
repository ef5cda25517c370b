#include "shell/ApplicationSetup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/prompt/Prompt.h"
#include "platform/widgets/FileDialogGuard.h"
#include "platform/widgets/FileDialogRoom.h"
#include "shell/BookShelfPicture.h"
#include "shell/MissingQtTexts.h"

namespace shell {

void ApplicationSetup::prepareLocale() {
  // LC_ALL would outweigh the rest; what it asked for stays for everything else.
  const QByteArray all = qgetenv("LC_ALL");
  if (!all.isEmpty()) {
    qputenv("LANG", all);
    qunsetenv("LC_ALL");
  }
  qputenv("LC_TIME", "zh_CN.UTF-8");
  qputenv("LC_MESSAGES", "zh_CN.UTF-8");
}

void ApplicationSetup::apply(QApplication& application) {
  // Not the application's display name: the window system would add it to every caption.
  platform::Prompt::setProgramName(QString::fromUtf8(kSystemName));
  QApplication::setWindowIcon(BookShelfPicture::icon());
  // Month and day names of the calendar, and number formats, as a Chinese librarian reads them.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  installQtTranslation(application);
  // Qt's own file dialog on every desktop, so every dialog reads the translation above.
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  platform::FileDialogRoom::install(application);
  platform::FileDialogGuard::install(application);
}

void ApplicationSetup::installQtTranslation(QApplication& application) {
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
  else
    delete translator;  // without the translation package Qt's own texts stay English
  // Searched first, so it answers only what Qt's translation leaves out.
  QApplication::installTranslator(new MissingQtTexts(&application));
}

}  // namespace shell
