/*
 * Opens the read-only withdrawal query window on the book withdrawal kind, titled "图书注销查询", and
 * registers it under the menu key M_TSZXCX so the main form can create it.
 */
#include "books/withdrawal/TTSZXCXForm.h"

#include "books/withdrawal/BookWithdrawals.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace books {

TTSZXCXForm::TTSZXCXForm(const shell::ProgramValues& values, QWidget* parent)
    : documents::WithdrawalQueryWindow(values, BookWithdrawals::kind(), QStringLiteral("TSZXCXForm"),
                                       QStringLiteral("图书注销查询"), {}, parent) {}

void TTSZXCXForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_TSZXCX"), [](const shell::ProgramValues& values) { return new TTSZXCXForm(values); });
}

}  // namespace books
