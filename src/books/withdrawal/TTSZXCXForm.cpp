#include "books/withdrawal/TTSZXCXForm.h"

#include "books/withdrawal/BookWithdrawals.h"
#include "documents/DocumentLook.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace books {

TTSZXCXForm::TTSZXCXForm(const shell::ProgramValues& values, QWidget* parent)
    : documents::DocumentWindow(
          values, BookWithdrawals::queryWindow(),
          documents::documentLook(QStringLiteral("TSZXCXForm"), QStringLiteral("图书注销查询"),
                                  QStringLiteral("TSZX"), BookWithdrawals::queryColumns()),
          Mode::Query, parent) {
  FormShow();
}

void TTSZXCXForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_TSZXCX"), [](const shell::ProgramValues& values) { return new TTSZXCXForm(values); });
}

}  // namespace books
