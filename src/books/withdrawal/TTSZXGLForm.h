#pragma once

#include "documents/withdrawal/WithdrawalWindow.h"

namespace shell {
class TBookMainForm;
}

namespace books {

// "图书注销管理": withdrawal vouchers are written here, the book chosen with the book picker or
// typed by barcode or code, and posted (登帐) out of the book archive or put back (反登帐).
class TTSZXGLForm : public documents::WithdrawalWindow {
  Q_OBJECT

 public:
  explicit TTSZXGLForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace books
