#pragma once

#include "books/archive/BookArchiveWindow.h"

namespace shell {
class TBookMainForm;
}

namespace books {

// "图书档案查询": the book archive by class, read only.
class TTSDACXForm : public BookArchiveWindow {
  Q_OBJECT

 public:
  explicit TTSDACXForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace books
