/*
 * Loan-ranking statistics for periodicals, with the window taken entirely from the kind that
 * rankingForm builds from periodicalWindowTexts().
 */
#include "statistics/windows/TQKJYPHBForm.h"

#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/windows/ItemStatisticsForms.h"

namespace statistics {

TQKJYPHBForm::TQKJYPHBForm(const shell::ProgramValues& values, QWidget* parent)
    : StatisticsForm(values, rankingForm(periodicalWindowTexts()), parent) {}

void TQKJYPHBForm::registerWith(shell::TBookMainForm& mainForm) {
  // Each call of the factory builds a new window, with no parent, from the values it is given.
  mainForm.windows().registerChild(QStringLiteral("M_QKJYPH"), [](const shell::ProgramValues& values) {
    return new TQKJYPHBForm(values);
  });
}

}  // namespace statistics
