#include "platform/widgets/ReadingProgress.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>

#include "platform/db/BackgroundWork.h"

namespace platform {

namespace {
constexpr int kQuietMilliseconds = 500;
constexpr int kRefreshMilliseconds = 200;
}  // namespace

ReadingProgress::ReadingProgress(QWidget* window, const QString& activity)
    : activity_(activity), dialog_(activity + QStringLiteral("……"), QStringLiteral("停止"), 0, 0, window) {
  dialog_.setObjectName(QStringLiteral("ReadingProgress"));
  dialog_.setWindowTitle(QStringLiteral("提示信息"));
  // The program's windows wait, not only this one's: the first count runs before the window
  // stands in the main window, which a window-modal dialog would leave open to the operator.
  dialog_.setWindowModality(Qt::ApplicationModal);
  dialog_.setAutoReset(false);
  dialog_.setAutoClose(false);
  dialog_.reset();  // shown only once the reading turns out long
}

void ReadingProgress::waitFor(db::BackgroundWork& read) {
  QEventLoop loop;
  QObject::connect(&read, &db::BackgroundWork::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(kQuietMilliseconds, &loop, &QEventLoop::quit);
  read.start();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (read.isFinished()) return;

  QTimer refresh;
  QObject::connect(&refresh, &QTimer::timeout, &dialog_, [this, &read] { showRowsRead(read.progress()); });
  refresh.start(kRefreshMilliseconds);
  // 停止 leaves the dialog up: it goes when the read has ended, not when it was asked to.
  QObject::disconnect(&dialog_, SIGNAL(canceled()), &dialog_, SLOT(cancel()));
  QObject::connect(&dialog_, &QProgressDialog::canceled, &read, &db::BackgroundWork::stop);
  QObject::connect(&dialog_, &QProgressDialog::canceled, &dialog_, [this] {
    if (auto* stop = dialog_.findChild<QPushButton*>()) stop->setEnabled(false);
  });
  QObject::connect(&dialog_, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
  // The arrow with the busy sign: 停止 can be clicked.
  QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
  dialog_.show();
  loop.exec();
  if (read.isFinished()) return;
  // Stopped, the read ends soon (the engine gives the statement up); until then the dialog
  // stays, its 停止 done, and keeps the operator away from the program's windows.
  dialog_.show();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void ReadingProgress::showRowsRead(int rowsRead) {
  if (rowsRead > 0) dialog_.setLabelText(QStringLiteral("%1，已读 %2 行……").arg(activity_).arg(rowsRead));
}

}  // namespace platform
