#include "circulation/deskwindow/TTSJYGLForm.h"

#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace circulation {

TTSJYGLForm::TTSJYGLForm(const db::Database& database, QWidget* parent)
    : LendingDeskForm(database, LendingDeskLook::books(), parent) {}

void TTSJYGLForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(QStringLiteral("M_TSJYGL"),
                                   [] { return new TTSJYGLForm(shell::ProgramValues::current().database); });
}

}  // namespace circulation
