#pragma once

#include <QString>
#include <atomic>
#include <thread>

#include "platform/sheet/Workbook.h"
#include "platform/sheet/WorkbookReadControl.h"

namespace platform {

// Reads a workbook in a thread of its own, so that the window waiting for it keeps painting,
// shows how far the reading is and can stop it.
class BackgroundWorkbookRead {
 public:
  explicit BackgroundWorkbookRead(QString path) : path_(std::move(path)) {}
  // Stops the reading and waits for its thread.
  ~BackgroundWorkbookRead();
  BackgroundWorkbookRead(const BackgroundWorkbookRead&) = delete;
  BackgroundWorkbookRead& operator=(const BackgroundWorkbookRead&) = delete;

  void start();
  bool isFinished() const { return finished_.load(); }
  WorkbookReadControl& control() { return control_; }

  // Once finished: whether the workbook was read, and else the message for the operator
  // (empty when the reading was stopped).
  bool succeeded() const { return succeeded_; }
  QString error() const { return error_; }
  Workbook takeWorkbook() { return std::move(workbook_); }

 private:
  QString path_;
  WorkbookReadControl control_;
  std::thread thread_;
  std::atomic<bool> finished_{false};
  // Written by the thread before it says it finished.
  bool succeeded_ = false;
  QString error_;
  Workbook workbook_;
};

}  // namespace platform
