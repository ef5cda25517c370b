/*
 * The periodical lending desk is the shared LendingDeskForm driven by
 * LendingDeskLook::periodicals(). registerWith() lets the main window create it under "M_QKJYGL"
 * with the program's values.
 */
#include "circulation/deskwindow/TQKJYGLForm.h"

#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace circulation {

TQKJYGLForm::TQKJYGLForm(const shell::ProgramValues& values, QWidget* parent)
    : LendingDeskForm(values, LendingDeskLook::periodicals(), parent) {}

void TQKJYGLForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_QKJYGL"), [](const shell::ProgramValues& values) { return new TQKJYGLForm(values); });
}

}  // namespace circulation
