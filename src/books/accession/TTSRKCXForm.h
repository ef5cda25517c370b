#pragma once

#include "documents/DocumentWindow.h"

namespace shell {
class TBookMainForm;
}

namespace books {

class AccessionPanel;

// "图书入库查询": the accession vouchers read-only, with the class as "[" + number + "]" + name.
class TTSRKCXForm : public documents::DocumentWindow {
  Q_OBJECT

 public:
  explicit TTSRKCXForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);

  AccessionPanel* Panel;
};

}  // namespace books
