/*
 * The books reservation desk window: a ReservationDeskForm with the books look. registerWith lets
 * the main form build one under the entry M_TSYYGL.
 */
#include "circulation/reservations/TTSYYGLForm.h"

#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace circulation {

TTSYYGLForm::TTSYYGLForm(const shell::ProgramValues& values, QWidget* parent)
    : ReservationDeskForm(values, ReservationDeskLook::books(), parent) {}

void TTSYYGLForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_TSYYGL"), [](const shell::ProgramValues& values) { return new TTSYYGLForm(values); });
}

}  // namespace circulation
