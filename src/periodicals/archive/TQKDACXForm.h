#pragma once

#include "periodicals/archive/PeriodicalArchiveWindow.h"

namespace shell {
class TBookMainForm;
}

namespace periodicals {

// "期刊档案查询": the periodical archive by class, read only.
class TQKDACXForm : public PeriodicalArchiveWindow {
  Q_OBJECT

 public:
  explicit TQKDACXForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace periodicals
