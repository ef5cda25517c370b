#pragma once

#include "statistics/windows/StatisticsForm.h"

namespace shell {
class TBookMainForm;
}

namespace statistics {

// The posted accession lines of a period in a location: 新增图书统计表.
class TTSXZTJForm : public StatisticsForm {
  Q_OBJECT

 public:
  explicit TTSXZTJForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static StatisticsFormKind kind();
  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace statistics
