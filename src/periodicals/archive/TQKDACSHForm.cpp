/*
 * Opens the periodical archive window as the editable register, titled 期刊档案初始化, and registers a
 * factory for it with the main form under the key M_QKDACSH.
 */
#include "periodicals/archive/TQKDACSHForm.h"

#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace periodicals {

TQKDACSHForm::TQKDACSHForm(const shell::ProgramValues& values, QWidget* parent)
    : PeriodicalArchiveWindow(values, true, QStringLiteral("期刊档案初始化"), QStringLiteral("QKDACSHForm"),
                              parent) {}

void TQKDACSHForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(QStringLiteral("M_QKDACSH"), [](const shell::ProgramValues& values) {
    return new TQKDACSHForm(values);
  });
}

}  // namespace periodicals
