#pragma once

#include "statistics/windows/StatisticsForm.h"

namespace shell {
class TBookMainForm;
}

namespace statistics {

// The posted check-in lines of a period in a location: 新增期刊统计表. Bindings are no increase here.
class TQKXZTJForm : public StatisticsForm {
  Q_OBJECT

 public:
  explicit TQKXZTJForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static StatisticsFormKind kind();
  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace statistics
