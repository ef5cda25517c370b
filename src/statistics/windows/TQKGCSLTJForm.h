#pragma once

#include "statistics/windows/StatisticsForm.h"

namespace shell {
class TBookMainForm;
}

namespace statistics {

// "期刊馆藏数量统计": the items and copies of each holdings location.
class TQKGCSLTJForm : public StatisticsForm {
  Q_OBJECT

 public:
  explicit TQKGCSLTJForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace statistics
