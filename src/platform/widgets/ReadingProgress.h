#pragma once

#include <QProgressDialog>

#include "platform/WaitCursor.h"

namespace statistics {

class BackgroundRead;

// Waits for a background read with the busy cursor while the window keeps painting. When the
// read takes longer than a moment, a dialog says so, with the rows read so far, and its 停止
// stops the read. Until the dialog shows, what the operator types or clicks waits; once it
// shows, it keeps the operator away from the program's windows.
class ReadingProgress {
 public:
  explicit ReadingProgress(QWidget* window);

  // Starts `read` and returns once it has finished, however it ended.
  void waitFor(BackgroundRead& read);

 private:
  void showRowsRead(int rowsRead);

  QProgressDialog dialog_;
  platform::WaitCursor busy_;
};

}  // namespace statistics
