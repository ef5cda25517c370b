/*
 * The book lending desk is the shared LendingDeskForm driven by LendingDeskLook::books().
 * registerWith() lets the main window create it under "M_TSJYGL" with the program's values.
 */
#include "circulation/deskwindow/TTSJYGLForm.h"

#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace circulation {

TTSJYGLForm::TTSJYGLForm(const shell::ProgramValues& values, QWidget* parent)
    : LendingDeskForm(values, LendingDeskLook::books(), parent) {}

void TTSJYGLForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_TSJYGL"), [](const shell::ProgramValues& values) { return new TTSJYGLForm(values); });
}

}  // namespace circulation
