#include <QApplication>
#include <QMainWindow>
#include <memory>
#include <optional>

#include "platform/ini/ProgramFolder.h"
#include "shell/startup/SingleInstanceGuard.h"
#include "shell/startup/Startup.h"
#include "shell/startup/TFrmDBLinkSet.h"
#include "shell/startup/TSplashForm.h"

namespace {

bool editLinkSettings(const QString& settingsPath) {
  shell::TFrmDBLinkSet dialog(settingsPath, platform::programFolder());
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);

  shell::SingleInstanceGuard guard;
  if (!guard.tryAcquire()) return 0;

  auto splash = std::make_unique<shell::TSplashForm>();
  splash->showNow();
  shell::Startup startup(platform::programFolder(), editLinkSettings);
  std::optional<shell::StartupResult> started = startup.run();
  splash.reset();
  if (!started) return 1;

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("图书管理系统"));
  window.resize(1024, 700);
  window.show();
  return QApplication::exec();
}
