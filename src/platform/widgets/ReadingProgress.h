#pragma once

#include <QProgressDialog>

#include "platform/WaitCursor.h"

namespace db {
class BackgroundWork;
}

namespace platform {

// Waits for a background read (a statistic, a long register or loan list) with the busy cursor while the
// window keeps painting. When the read takes longer than a moment, a dialog says so, with the rows read so
// far, and its 停止 stops the read. Until the dialog shows, what the operator types or clicks waits; once it
// shows, it keeps the operator away from the program's windows.
class ReadingProgress {
 public:
  // `activity` names the work in the dialog ("正在统计" gives "正在统计……").
  explicit ReadingProgress(QWidget* window, const QString& activity = QStringLiteral("正在统计"));

  // Starts `read` and returns once it has finished, however it ended.
  void waitFor(db::BackgroundWork& read);

 private:
  void showRowsRead(int rowsRead);

  QString activity_;
  QProgressDialog dialog_;
  WaitCursor busy_;
};

}  // namespace platform
