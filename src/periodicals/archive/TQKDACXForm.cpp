/*
 * Opens the periodical archive window read only, titled 期刊档案查询, and registers a factory for it
 * with the main form under the key M_QKDACX.
 */
#include "periodicals/archive/TQKDACXForm.h"

#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace periodicals {

TQKDACXForm::TQKDACXForm(const shell::ProgramValues& values, QWidget* parent)
    : PeriodicalArchiveWindow(values, false, QStringLiteral("期刊档案查询"), QStringLiteral("QKDACXForm"),
                              parent) {}

void TQKDACXForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_QKDACX"), [](const shell::ProgramValues& values) { return new TQKDACXForm(values); });
}

}  // namespace periodicals
