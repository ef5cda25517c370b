#pragma once

#include "circulation/reservations/ReservationDeskForm.h"

namespace shell {
class TBookMainForm;
}

namespace circulation {

// "图书预约管理": the reservation desk of books.
class TTSYYGLForm : public ReservationDeskForm {
  Q_OBJECT

 public:
  explicit TTSYYGLForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  // Registers the window under its menu entry (and so its large button).
  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace circulation
