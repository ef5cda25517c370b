#pragma once

#include "statistics/windows/StatisticsForm.h"

namespace shell {
class TBookMainForm;
}

namespace statistics {

// The work of every operator in a period, exported to a spreadsheet named after the period of
// its rows: 工作量统计表.
class TGZLTJBForm : public StatisticsForm {
  Q_OBJECT

 public:
  explicit TGZLTJBForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static StatisticsFormKind kind();
  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace statistics
