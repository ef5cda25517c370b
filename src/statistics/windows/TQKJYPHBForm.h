#pragma once

#include "statistics/windows/StatisticsForm.h"

namespace shell {
class TBookMainForm;
}

namespace statistics {

// "期刊借阅排行榜": every item by the times it was lent, numbered.
class TQKJYPHBForm : public StatisticsForm {
  Q_OBJECT

 public:
  explicit TQKJYPHBForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace statistics
