#pragma once

#include "documents/withdrawal/WithdrawalWindow.h"

namespace shell {
class TBookMainForm;
}

namespace periodicals {

// "期刊注销管理": withdrawal vouchers of periodical issues and bound volumes, the periodical
// chosen with the periodical picker or typed by barcode or code, posted (登帐) out of the
// periodical archive or put back (反登帐).
class TQKZXGLForm : public documents::WithdrawalWindow {
  Q_OBJECT

 public:
  explicit TQKZXGLForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace periodicals
