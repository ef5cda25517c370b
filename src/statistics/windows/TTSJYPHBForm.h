#pragma once

#include "statistics/windows/StatisticsForm.h"

namespace shell {
class TBookMainForm;
}

namespace statistics {

// "图书借阅排行榜": every item by the times it was lent, numbered.
class TTSJYPHBForm : public StatisticsForm {
  Q_OBJECT

 public:
  explicit TTSJYPHBForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace statistics
