#include "statistics/windows/ReadingProgress.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include "statistics/composite/BackgroundRead.h"

namespace statistics {

namespace {
constexpr int kQuietMilliseconds = 500;
constexpr int kRefreshMilliseconds = 200;
}  // namespace

ReadingProgress::ReadingProgress(QWidget* window)
    : dialog_(QStringLiteral("正在统计……"), QStringLiteral("停止"), 0, 0, window) {
  dialog_.setObjectName(QStringLiteral("ReadingProgress"));
  dialog_.setWindowTitle(QStringLiteral("提示信息"));
  // The program's windows wait, not only this one's: the first count runs before the window
  // stands in the main window, which a window-modal dialog would leave open to the operator.
  dialog_.setWindowModality(Qt::ApplicationModal);
  dialog_.setAutoReset(false);
  dialog_.setAutoClose(false);
  dialog_.reset();  // shown only once the reading turns out long
}

void ReadingProgress::waitFor(BackgroundRead& read) {
  QEventLoop loop;
  QObject::connect(&read, &BackgroundRead::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(kQuietMilliseconds, &loop, &QEventLoop::quit);
  read.start();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (read.isFinished()) return;

  QTimer refresh;
  QObject::connect(&refresh, &QTimer::timeout, &dialog_, [this, &read] { showRowsRead(read.rowsRead()); });
  refresh.start(kRefreshMilliseconds);
  QObject::connect(&dialog_, &QProgressDialog::canceled, &read, &BackgroundRead::stop);
  QObject::connect(&dialog_, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
  // The arrow with the busy sign: 停止 can be clicked.
  QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
  dialog_.show();
  loop.exec();
  // Stopped, the read ends soon (the engine gives the statement up); the window stays closed
  // to the operator until then, as the dialog kept it.
  if (!read.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void ReadingProgress::showRowsRead(int rowsRead) {
  if (rowsRead > 0) dialog_.setLabelText(QStringLiteral("正在统计，已读 %1 行……").arg(rowsRead));
}

}  // namespace statistics
