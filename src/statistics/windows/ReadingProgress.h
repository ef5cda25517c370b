#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>

#include "platform/WaitCursor.h"

namespace statistics {

// Shows the busy cursor while a statement's rows are read; when the reading takes longer than
// a moment, a dialog with the rows read so far, which can stop it.
class ReadingProgress {
 public:
  explicit ReadingProgress(QWidget* window);

  // Hears the rows read so far; false when the operator stopped the reading.
  bool operator()(int rowsRead);

 private:
  QProgressDialog dialog_;
  QElapsedTimer clock_;
  platform::WaitCursor busy_;
};

}  // namespace statistics
