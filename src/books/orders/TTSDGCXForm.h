#pragma once

#include "documents/DocumentWindow.h"

namespace shell {
class TBookMainForm;
}

namespace books {

class BookOrderPanel;

// "图书订购查询": the book orders read-only, with the class as "[" + number + "]" + name.
class TTSDGCXForm : public documents::DocumentWindow {
  Q_OBJECT

 public:
  explicit TTSDGCXForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);

  BookOrderPanel* Panel;
};

}  // namespace books
