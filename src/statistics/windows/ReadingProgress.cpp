/*
 * Makes the progress callback quiet for the first half second, returning true. After that, each
 * call updates and shows the window-modal dialog.
 */
#include "statistics/windows/ReadingProgress.h"

#include <QCoreApplication>

namespace statistics {

namespace {
constexpr int kQuietMilliseconds = 500;
}

ReadingProgress::ReadingProgress(QWidget* window)
    : dialog_(QStringLiteral("正在统计……"), QStringLiteral("停止"), 0, 0, window) {
  dialog_.setWindowModality(Qt::WindowModal);
  dialog_.reset();  // shown only once the reading turns out long
  clock_.start();
}

bool ReadingProgress::operator()(int rowsRead) {
  if (clock_.elapsed() < kQuietMilliseconds) return true;
  dialog_.setLabelText(QStringLiteral("正在统计，已读 %1 行……").arg(rowsRead));
  if (!dialog_.isVisible()) dialog_.show();
  // Running pending events lets the dialog's stop button register a press mid-read.
  QCoreApplication::processEvents();
  return !dialog_.wasCanceled();
}

}  // namespace statistics
