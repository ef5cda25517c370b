/*
 * The read-only book archive query window, built from the query kind with its caption and object
 * name. The main form's window registry creates it under M_TSDACX.
 */
#include "books/archive/TTSDACXForm.h"

#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace books {

TTSDACXForm::TTSDACXForm(const shell::ProgramValues& values, QWidget* parent)
    : BookArchiveWindow(values, BookArchiveKind::archiveQuery(), QStringLiteral("图书档案查询"),
                        QStringLiteral("TSDACXForm"), parent) {}

void TTSDACXForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_TSDACX"), [](const shell::ProgramValues& values) { return new TTSDACXForm(values); });
}

}  // namespace books
