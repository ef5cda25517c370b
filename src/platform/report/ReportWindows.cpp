/*
 * Keeps one process-wide handler in a function-local static. openReportWindow hands the window to
 * it when one is set, and otherwise runs the window modally with exec().
 */
#include "platform/report/ReportWindows.h"

#include <QDialog>

namespace report {

namespace {

std::function<void(QDialog&)>& handler() {
  static std::function<void(QDialog&)> instance;
  return instance;
}

}  // namespace

void openReportWindow(QDialog& window) {
  if (handler())
    handler()(window);
  else
    window.exec();
}

void setReportWindowHandlerForTesting(std::function<void(QDialog&)> newHandler) {
  handler() = std::move(newHandler);
}

}  // namespace report
