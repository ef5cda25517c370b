/*
 * Starts the program. It sets the locale and application, lets only one instance run, and runs the
 * startup under a splash, offering the link-settings dialog through editLinkSettings. It then
 * builds the main frame from the startup's database and edition, registers every window and dialog
 * under its menu entry, and enters the event loop.
 */
#include <QApplication>
#include <memory>
#include <optional>

#include "admin/TCZRYGLForm.h"
#include "admin/classes/TBookTypeForm.h"
#include "admin/cleanup/TSJQLWHForm.h"
#include "admin/codes/TJCDMWHForm.h"
#include "admin/parameters/TXTCSWHForm.h"
#include "admin/reflists/TCBSWHForm.h"
#include "admin/reflists/TDZLBWHForm.h"
#include "admin/reflists/TGCSJSZForm.h"
#include "admin/reflists/TQKFLWHForm.h"
#include "books/accession/TTSRKCXForm.h"
#include "books/accession/TTSRKGLForm.h"
#include "books/archive/TTSDACSHForm.h"
#include "books/archive/TTSDACXForm.h"
#include "books/orders/TTSDGCXForm.h"
#include "books/orders/TTSDGGLForm.h"
#include "books/withdrawal/TTSZXCXForm.h"
#include "books/withdrawal/TTSZXGLForm.h"
#include "circulation/deskwindow/TQKJYGLForm.h"
#include "circulation/deskwindow/TTSJYGLForm.h"
#include "circulation/queries/ItemLoanQueryForm.h"
#include "circulation/queries/OverdueLoansForm.h"
#include "circulation/queries/TDZJYQKCXForm.h"
#include "circulation/readers/TDZDAGLForm.h"
#include "circulation/reservations/TQKYYGLForm.h"
#include "circulation/reservations/TTSYYGLForm.h"
#include "periodicals/archive/TQKDACSHForm.h"
#include "periodicals/archive/TQKDACXForm.h"
#include "periodicals/binding/TGKHDCXForm.h"
#include "periodicals/binding/TGKHDGLForm.h"
#include "periodicals/checkin/TQKRKCXForm.h"
#include "periodicals/checkin/TQKRKGLForm.h"
#include "periodicals/subscriptions/TQKDGCXForm.h"
#include "periodicals/subscriptions/TQKDGGLForm.h"
#include "periodicals/withdrawal/TQKZXCXForm.h"
#include "periodicals/withdrawal/TQKZXGLForm.h"
#include "platform/ini/ProgramFolder.h"
#include "shell/ApplicationSetup.h"
#include "shell/ConfigIniFile.h"
#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/startup/SingleInstanceGuard.h"
#include "shell/startup/Startup.h"
#include "shell/startup/TFrmDBLinkSet.h"
#include "shell/startup/TSplashForm.h"
#include "statistics/windows/CompositeForm.h"
#include "statistics/windows/TCQQKTJForm.h"
#include "statistics/windows/TCQTSTJForm.h"
#include "statistics/windows/TGZLTJBForm.h"
#include "statistics/windows/TQKGCSLTJForm.h"
#include "statistics/windows/TQKJSTJBForm.h"
#include "statistics/windows/TQKJYPHBForm.h"
#include "statistics/windows/TQKXZTJForm.h"
#include "statistics/windows/TTSGCSLTJForm.h"
#include "statistics/windows/TTSJSTJBForm.h"
#include "statistics/windows/TTSJYPHBForm.h"
#include "statistics/windows/TTSXZTJForm.h"

namespace {

// Given to Startup for editing the connection settings; true only when the operator accepts the
// dialog.
bool editLinkSettings(const QString& settingsPath) {
  shell::TFrmDBLinkSet dialog(settingsPath, platform::programFolder());
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Called before QApplication is built, so the locale is set before the application object
  // exists.
  shell::ApplicationSetup::prepareLocale();
  QApplication application(argc, argv);
  shell::ApplicationSetup::apply(application);

  shell::SingleInstanceGuard guard;
  // Another running instance ends this one at once, with exit code 0.
  if (!guard.tryAcquire()) return 0;

  auto splash = std::make_unique<shell::TSplashForm>();
  splash->showNow();
  shell::Startup startup(platform::programFolder(), editLinkSettings);
  std::optional<shell::StartupResult> started = startup.run();
  // The splash is destroyed before the main frame is built; a failed startup still closes it
  // first.
  splash.reset();
  // No result from the startup ends the program with exit code 1.
  if (!started) return 1;

  // The library's name heads the caption, the status bar and every report ("dwmc").
  const QString unitName = shell::ConfigIniFile().read(QStringLiteral("UnitName"));
  shell::TBookMainForm mainForm(shell::ProgramValues::current(), started->database, started->edition,
                                unitName);
  // Every registration comes before the frame is shown, so each menu entry has its window before
  // the operator can choose it.
  admin::TCZRYGLForm::registerWith(mainForm);
  admin::TBookTypeForm::registerWith(mainForm);
  admin::TCBSWHForm::registerWith(mainForm);
  admin::TDZLBWHForm::registerWith(mainForm);
  admin::TGCSJSZForm::registerWith(mainForm);
  admin::TQKFLWHForm::registerWith(mainForm);
  admin::TXTCSWHForm::registerWith(mainForm);
  admin::TJCDMWHForm::registerWith(mainForm);
  admin::TSJQLWHForm::registerWith(mainForm);
  circulation::TTSJYGLForm::registerWith(mainForm);
  circulation::TQKJYGLForm::registerWith(mainForm);
  circulation::TDZDAGLForm::registerWith(mainForm);
  circulation::TTSYYGLForm::registerWith(mainForm);
  circulation::TQKYYGLForm::registerWith(mainForm);
  circulation::TDZJYQKCXForm::registerWith(mainForm);
  circulation::ItemLoanQueryForm::registerWith(mainForm);
  circulation::OverdueLoansForm::registerWith(mainForm);
  books::TTSDGGLForm::registerWith(mainForm);
  books::TTSDGCXForm::registerWith(mainForm);
  books::TTSRKGLForm::registerWith(mainForm);
  books::TTSRKCXForm::registerWith(mainForm);
  books::TTSZXGLForm::registerWith(mainForm);
  books::TTSZXCXForm::registerWith(mainForm);
  books::TTSDACSHForm::registerWith(mainForm);
  books::TTSDACXForm::registerWith(mainForm);
  periodicals::TQKDACSHForm::registerWith(mainForm);
  periodicals::TQKDACXForm::registerWith(mainForm);
  periodicals::TQKDGGLForm::registerWith(mainForm);
  periodicals::TQKDGCXForm::registerWith(mainForm);
  periodicals::TQKRKGLForm::registerWith(mainForm);
  periodicals::TQKRKCXForm::registerWith(mainForm);
  periodicals::TQKZXGLForm::registerWith(mainForm);
  periodicals::TQKZXCXForm::registerWith(mainForm);
  periodicals::TGKHDGLForm::registerWith(mainForm);
  periodicals::TGKHDCXForm::registerWith(mainForm);
  statistics::CompositeForm::registerWith(mainForm);
  statistics::TTSXZTJForm::registerWith(mainForm);
  statistics::TQKXZTJForm::registerWith(mainForm);
  statistics::TTSJSTJBForm::registerWith(mainForm);
  statistics::TQKJSTJBForm::registerWith(mainForm);
  statistics::TGZLTJBForm::registerWith(mainForm);
  statistics::TCQTSTJForm::registerWith(mainForm);
  statistics::TCQQKTJForm::registerWith(mainForm);
  statistics::TTSJYPHBForm::registerWith(mainForm);
  statistics::TQKJYPHBForm::registerWith(mainForm);
  statistics::TTSGCSLTJForm::registerWith(mainForm);
  statistics::TQKGCSLTJForm::registerWith(mainForm);
  // Maximised, since the child windows open inside this frame.
  mainForm.showMaximized();
  // Returns the event loop's exit code.
  return QApplication::exec();
}
