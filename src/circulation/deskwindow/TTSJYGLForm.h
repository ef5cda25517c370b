#pragma once

#include "circulation/deskwindow/LendingDeskForm.h"

namespace shell {
class TBookMainForm;
}

namespace circulation {

// "图书借阅管理": the lending desk of books.
class TTSJYGLForm : public LendingDeskForm {
  Q_OBJECT

 public:
  explicit TTSJYGLForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  // Registers the window under its menu entry (and so its large button).
  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace circulation
