/*
 * Holdings-count statistics for periodicals, with the window taken entirely from the kind that
 * holdingsForm builds from periodicalWindowTexts().
 */
#include "statistics/windows/TQKGCSLTJForm.h"

#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/windows/ItemStatisticsForms.h"

namespace statistics {

TQKGCSLTJForm::TQKGCSLTJForm(const shell::ProgramValues& values, QWidget* parent)
    : StatisticsForm(values, holdingsForm(periodicalWindowTexts()), parent) {}

void TQKGCSLTJForm::registerWith(shell::TBookMainForm& mainForm) {
  // Each call of the factory builds a new window, with no parent, from the values it is given.
  mainForm.windows().registerChild(QStringLiteral("m_qkgcsltj"), [](const shell::ProgramValues& values) {
    return new TQKGCSLTJForm(values);
  });
}

}  // namespace statistics
