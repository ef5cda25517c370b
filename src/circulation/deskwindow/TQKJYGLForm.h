#pragma once

#include "circulation/deskwindow/LendingDeskForm.h"

namespace shell {
class TBookMainForm;
}

namespace circulation {

// "期刊借阅管理": the lending desk of periodicals.
class TQKJYGLForm : public LendingDeskForm {
  Q_OBJECT

 public:
  explicit TQKJYGLForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  // Registers the window under its menu entry (and so its large button).
  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace circulation
