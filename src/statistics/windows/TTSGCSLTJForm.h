#pragma once

#include "statistics/windows/StatisticsForm.h"

namespace shell {
class TBookMainForm;
}

namespace statistics {

// "图书馆藏数量统计": the items and copies of each holdings location.
class TTSGCSLTJForm : public StatisticsForm {
  Q_OBJECT

 public:
  explicit TTSGCSLTJForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace statistics
