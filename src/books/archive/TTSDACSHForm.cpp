/*
 * The editable book archive register window, built from the register kind with its caption and
 * object name. The main form's window registry creates it under M_TSDACSH.
 */
#include "books/archive/TTSDACSHForm.h"

#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace books {

TTSDACSHForm::TTSDACSHForm(const shell::ProgramValues& values, QWidget* parent)
    : BookArchiveWindow(values, BookArchiveKind::archiveRegister(), QStringLiteral("图书档案初始化"),
                        QStringLiteral("TSDACSHForm"), parent) {}

void TTSDACSHForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(QStringLiteral("M_TSDACSH"), [](const shell::ProgramValues& values) {
    return new TTSDACSHForm(values);
  });
}

}  // namespace books
