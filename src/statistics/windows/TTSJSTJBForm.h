#pragma once

#include "statistics/windows/StatisticsForm.h"

namespace shell {
class TBookMainForm;
}

namespace statistics {

// The books withdrawn or lost in a period: 减少图书统计表.
class TTSJSTJBForm : public StatisticsForm {
  Q_OBJECT

 public:
  explicit TTSJSTJBForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static StatisticsFormKind kind();
  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace statistics
