#include "circulation/deskwindow/TQKJYGLForm.h"

#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace circulation {

TQKJYGLForm::TQKJYGLForm(const db::Database& database, QWidget* parent)
    : LendingDeskForm(database, LendingDeskLook::periodicals(), parent) {}

void TQKJYGLForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(QStringLiteral("M_QKJYGL"),
                                   [] { return new TQKJYGLForm(shell::ProgramValues::current().database); });
}

}  // namespace circulation
