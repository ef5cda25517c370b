#pragma once

#include "documents/DocumentWindow.h"

namespace shell {
class TBookMainForm;
}

namespace documents {
class DocumentPanel;
}

namespace periodicals {

// "过刊合订查询": the binding vouchers read-only, the current voucher's issues read again on every
// move (those whose issue is gone or was never chosen are not listed).
class TGKHDCXForm : public documents::DocumentWindow {
  Q_OBJECT

 public:
  explicit TGKHDCXForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);

  documents::DocumentPanel* Panel;
  platform::DataGrid* QKHDMXDBGridEh;
};

}  // namespace periodicals
