#pragma once

#include "books/archive/BookArchiveWindow.h"

namespace shell {
class TBookMainForm;
}

namespace books {

// "图书档案初始化": the book archive register, where books are catalogued, edited, deleted,
// imported, exported and labelled.
class TTSDACSHForm : public BookArchiveWindow {
  Q_OBJECT

 public:
  explicit TTSDACSHForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace books
