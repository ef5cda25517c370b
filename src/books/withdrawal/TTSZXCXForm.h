#pragma once

#include "documents/withdrawal/WithdrawalQueryWindow.h"

namespace shell {
class TBookMainForm;
}

namespace books {

// "图书注销查询": the withdrawal vouchers whose book is still in the archive, the grid alone.
class TTSZXCXForm : public documents::WithdrawalQueryWindow {
  Q_OBJECT

 public:
  explicit TTSZXCXForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace books
