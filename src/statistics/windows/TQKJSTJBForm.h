#pragma once

#include "statistics/windows/StatisticsForm.h"

namespace shell {
class TBookMainForm;
}

namespace statistics {

// The periodical issues withdrawn, bound or lost in a period: 减少期刊统计表.
class TQKJSTJBForm : public StatisticsForm {
  Q_OBJECT

 public:
  explicit TQKJSTJBForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static StatisticsFormKind kind();
  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace statistics
