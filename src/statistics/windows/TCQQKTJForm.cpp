/*
 * Overdue-loan statistics for periodicals, with the whole window taken from the kind that
 * overdueForm builds from periodicalWindowTexts().
 */
#include "statistics/windows/TCQQKTJForm.h"

#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/windows/ItemStatisticsForms.h"

namespace statistics {

TCQQKTJForm::TCQQKTJForm(const shell::ProgramValues& values, QWidget* parent)
    : StatisticsForm(values, overdueForm(periodicalWindowTexts()), parent) {}

void TCQQKTJForm::registerWith(shell::TBookMainForm& mainForm) {
  // Each call of the factory builds a new window, with no parent, from the values it is given.
  mainForm.windows().registerChild(QStringLiteral("M_YQWHQKTJ"), [](const shell::ProgramValues& values) {
    return new TCQQKTJForm(values);
  });
}

}  // namespace statistics
