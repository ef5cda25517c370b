/*
 * Holdings-count statistics for books: the kind holdingsForm builds from bookWindowTexts(), the
 * same as the periodical window but with book texts.
 */
#include "statistics/windows/TTSGCSLTJForm.h"

#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/windows/ItemStatisticsForms.h"

namespace statistics {

TTSGCSLTJForm::TTSGCSLTJForm(const shell::ProgramValues& values, QWidget* parent)
    : StatisticsForm(values, holdingsForm(bookWindowTexts()), parent) {}

void TTSGCSLTJForm::registerWith(shell::TBookMainForm& mainForm) {
  // Each call of the factory builds a new window, with no parent, from the values it is given.
  mainForm.windows().registerChild(QStringLiteral("m_tsgcsltj"), [](const shell::ProgramValues& values) {
    return new TTSGCSLTJForm(values);
  });
}

}  // namespace statistics
