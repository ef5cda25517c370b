#pragma once

#include <functional>

class QDialog;

namespace report {

// Runs a preview or designer window modally; tests install a handler that gets the window
// instead, so nothing waits for a person.
void openReportWindow(QDialog& window);
void setReportWindowHandlerForTesting(std::function<void(QDialog&)> handler);

}  // namespace report
