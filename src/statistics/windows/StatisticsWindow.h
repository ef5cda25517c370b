#pragma once

#include <QString>
#include <optional>

#include "platform/db/Database.h"
#include "shell/ChildWindow.h"
#include "statistics/composite/LocationChoice.h"
#include "statistics/composite/StatisticsPeriod.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace platform {
class DataSetModel;
}

namespace shell {
class ProgramValues;
}

namespace statistics {

// What sets one statistics window apart in the frame.
struct StatisticsWindowLook {
  QString caption;       // the window's title, repeated on its caption label
  QString templateFile;  // the report template 打印 and 设计 use
  bool hasLocationChooser = true;
};

// The frame of the statistics windows: the period boxes (the previous month at first), the
// holdings-location chooser, the toolbar 查询 / 打印 / 设计 / 返回 (Ctrl+R, Ctrl+P, Ctrl+Q) and
// the body a window puts its lists in. 打印 prints the rows of the last run under the period
// and location they were computed for, whatever the boxes hold since.
class StatisticsWindow : public shell::ChildWindow {
  Q_OBJECT

 public:
  StatisticsWindow(const shell::ProgramValues& values, StatisticsWindowLook look, QWidget* parent = nullptr);

  QAction* refreshCommand() const { return refreshCommand_; }
  QAction* printCommand() const { return printCommand_; }
  QAction* designCommand() const { return designCommand_; }
  QAction* closeCommand() const { return closeCommand_; }
  // The report text "cxrq" of the rows shown; empty before the first run.
  QString printedPeriodText() const { return printedPeriodText_; }

 protected:
  // Runs the window's statements for the toolbar's period and location (查询).
  virtual void refresh() = 0;
  // The rows 打印 and 设计 hand to the template.
  virtual const platform::DataSetModel* printedRows() const = 0;

  const db::Database& database() const { return database_; }
  QVBoxLayout* body() const { return body_; }
  // The period in the boxes; nothing (and the message of `purpose` shown) when a box holds no date.
  std::optional<StatisticsPeriod> readPeriod(StatisticsPeriod::Purpose purpose);
  LocationChoice location() const;
  // A run of the statements succeeded for `period` and the location now chosen.
  void rememberRun(const StatisticsPeriod& period);

 private:
  QWidget* buildToolBar();
  QWidget* buildPeriodRow();
  QAction* addCommand(const QString& name, const QString& text, const QString& hint,
                      const QKeySequence& keys);
  void fillLocations();
  void print();
  void design();
  void runTemplate(bool preview);

  db::Database database_;
  const shell::ProgramValues& values_;
  StatisticsWindowLook look_;
  QLineEdit* minDateEdit_ = nullptr;
  QLineEdit* maxDateEdit_ = nullptr;
  QComboBox* locationChooser_ = nullptr;
  QAction* refreshCommand_ = nullptr;
  QAction* printCommand_ = nullptr;
  QAction* designCommand_ = nullptr;
  QAction* closeCommand_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QString printedPeriodText_;
};

}  // namespace statistics
