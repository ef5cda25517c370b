/*
 * Opens the periodical withdrawal query window on the generic WithdrawalQueryWindow. It passes the
 * withdrawal kind, an object name, the window caption and a second caption, and registers the
 * window under M_QKZXCX.
 */
#include "periodicals/withdrawal/TQKZXCXForm.h"

#include "periodicals/withdrawal/PeriodicalWithdrawals.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace periodicals {

TQKZXCXForm::TQKZXCXForm(const shell::ProgramValues& values, QWidget* parent)
    : documents::WithdrawalQueryWindow(values, PeriodicalWithdrawals::kind(), QStringLiteral("QKZXCXForm"),
                                       QStringLiteral("期刊注销查询"), QStringLiteral("过刊注销查询"),
                                       parent) {}

void TQKZXCXForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_QKZXCX"), [](const shell::ProgramValues& values) { return new TQKZXCXForm(values); });
}

}  // namespace periodicals
