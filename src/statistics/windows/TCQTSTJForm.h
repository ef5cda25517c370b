#pragma once

#include "statistics/windows/StatisticsForm.h"

namespace shell {
class TBookMainForm;
}

namespace statistics {

// "逾期借阅图书统计表": the items with loans due on the chosen day, and their loans with the readers.
class TCQTSTJForm : public StatisticsForm {
  Q_OBJECT

 public:
  explicit TCQTSTJForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace statistics
