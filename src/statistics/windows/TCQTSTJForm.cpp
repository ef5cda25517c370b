/*
 * Overdue-loan statistics for books, using the same overdueForm kind as the periodical window but
 * filled with bookWindowTexts().
 */
#include "statistics/windows/TCQTSTJForm.h"

#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/windows/ItemStatisticsForms.h"

namespace statistics {

TCQTSTJForm::TCQTSTJForm(const shell::ProgramValues& values, QWidget* parent)
    : StatisticsForm(values, overdueForm(bookWindowTexts()), parent) {}

void TCQTSTJForm::registerWith(shell::TBookMainForm& mainForm) {
  // Each call of the factory builds a new window, with no parent, from the values passed in.
  mainForm.windows().registerChild(QStringLiteral("M_YQWHTSTJ"), [](const shell::ProgramValues& values) {
    return new TCQTSTJForm(values);
  });
}

}  // namespace statistics
