#pragma once

#include "periodicals/archive/PeriodicalArchiveWindow.h"

namespace shell {
class TBookMainForm;
}

namespace periodicals {

// "期刊档案初始化": the periodical archive register, where periodicals are catalogued, edited, deleted,
// imported, exported and labelled.
class TQKDACSHForm : public PeriodicalArchiveWindow {
  Q_OBJECT

 public:
  explicit TQKDACSHForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace periodicals
