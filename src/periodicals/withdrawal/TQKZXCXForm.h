#pragma once

#include "documents/withdrawal/WithdrawalQueryWindow.h"

namespace shell {
class TBookMainForm;
}

namespace periodicals {

// "期刊注销查询" (its query bar says "过刊注销查询"): the withdrawal vouchers whose periodical is
// still in the archive, the grid alone.
class TQKZXCXForm : public documents::WithdrawalQueryWindow {
  Q_OBJECT

 public:
  explicit TQKZXCXForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace periodicals
