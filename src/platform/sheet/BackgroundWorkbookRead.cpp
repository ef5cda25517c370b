#include "platform/sheet/BackgroundWorkbookRead.h"

#include "platform/sheet/WorkbookReader.h"

namespace platform {

BackgroundWorkbookRead::~BackgroundWorkbookRead() {
  control_.requestStop();
  if (thread_.joinable()) thread_.join();
}

void BackgroundWorkbookRead::start() {
  thread_ = std::thread([this] {
    try {
      succeeded_ = WorkbookReader::read(path_, &workbook_, &error_, &control_);
    } catch (const std::bad_alloc&) {
      succeeded_ = false;
      error_ = WorkbookReader::damagedMessage();
    }
    finished_.store(true);
  });
}

}  // namespace platform
