/*
 * The periodicals reservation desk window: a ReservationDeskForm with the periodicals look.
 * registerWith lets the main form build one under the entry M_QKYYGL.
 */
#include "circulation/reservations/TQKYYGLForm.h"

#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace circulation {

TQKYYGLForm::TQKYYGLForm(const shell::ProgramValues& values, QWidget* parent)
    : ReservationDeskForm(values, ReservationDeskLook::periodicals(), parent) {}

void TQKYYGLForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_QKYYGL"), [](const shell::ProgramValues& values) { return new TQKYYGLForm(values); });
}

}  // namespace circulation
