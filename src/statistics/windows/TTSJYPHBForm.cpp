/*
 * Loan-ranking statistics for books, using the same rankingForm kind as the periodical ranking but
 * filled with bookWindowTexts().
 */
#include "statistics/windows/TTSJYPHBForm.h"

#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/windows/ItemStatisticsForms.h"

namespace statistics {

TTSJYPHBForm::TTSJYPHBForm(const shell::ProgramValues& values, QWidget* parent)
    : StatisticsForm(values, rankingForm(bookWindowTexts()), parent) {}

void TTSJYPHBForm::registerWith(shell::TBookMainForm& mainForm) {
  // Each call of the factory builds a new window, with no parent, from the values it is given.
  mainForm.windows().registerChild(QStringLiteral("M_TSJYPH"), [](const shell::ProgramValues& values) {
    return new TTSJYPHBForm(values);
  });
}

}  // namespace statistics
