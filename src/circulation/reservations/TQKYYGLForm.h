#pragma once

#include "circulation/reservations/ReservationDeskForm.h"

namespace shell {
class TBookMainForm;
}

namespace circulation {

// "期刊预约管理": the reservation desk of periodicals.
class TQKYYGLForm : public ReservationDeskForm {
  Q_OBJECT

 public:
  explicit TQKYYGLForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  // Registers the window under its menu entry (and so its large button).
  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace circulation
