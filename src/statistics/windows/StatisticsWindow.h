#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/db/BackgroundWork.h"
#include "platform/db/Database.h"
#include "platform/grid/GridColumn.h"
#include "shell/ChildWindow.h"
#include "statistics/frame/LocationChoice.h"
#include "statistics/frame/StatisticsPeriod.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace platform {
class DataGrid;
class DataSetModel;
}  // namespace platform

namespace shell {
class ProgramValues;
}

namespace statistics {

// A button of a statistics window's toolbar and what it does.
struct StatisticsCommand {
  enum class Role { Query, Print, Design, Close, Export, Find, Columns };
  Role role;
  QString name;  // the button's object name
  QString text;
  QString hint;       // empty: the text
  QKeySequence keys;  // empty: none
};

// The buttons one by one: 查询 (Ctrl+R), 打印 (Ctrl+P), 设计, 返回 (Ctrl+Q), 导出, 查找 (the
// find dialog over the main list; nothing on an empty list) and 设置 (the column settings of
// the main list).
StatisticsCommand queryCommand();
StatisticsCommand printCommand();
StatisticsCommand designCommand();
StatisticsCommand closeCommand();
StatisticsCommand exportCommand();
StatisticsCommand findCommand();
StatisticsCommand columnsCommand();

// 查询 / 打印 / 设计 / 返回 with Ctrl+R, Ctrl+P and Ctrl+Q.
QList<StatisticsCommand> queryPrintDesignClose();
// 返回 with Ctrl+Q alone.
QList<StatisticsCommand> closeOnly();
// 打印 / 设计 / 返回 without keys.
QList<StatisticsCommand> printDesignClose();
// 查询 (Ctrl+R), 返回 (Ctrl+Q) and 导出 without a key.
QList<StatisticsCommand> queryCloseExport();

// What sets one statistics window apart in the frame.
struct StatisticsWindowLook {
  enum class Dates {
    Period,  // two boxes, the previous month at first
    Day,     // one box, today at first, and `dayLabel` after it
    None,
  };

  QString caption;       // the window's title, repeated on its caption label
  QString templateFile;  // the report template 打印 and 设计 use
  QList<StatisticsCommand> commands = queryPrintDesignClose();
  Dates dates = Dates::Period;
  QString dayLabel;                      // Day: also ends the printed date ("到期的图书")
  bool hasLocationChooser = false;       // the holdings-location chooser after the dates
  bool periodTextNamesLocation = false;  // the printed period starts with the chooser's text
  QString exportName;                    // 导出: the file name proposed before "[start-end]"
};

// A list of a statistics window: its grid's name and columns (titles, footers, formats), the
// leading columns that stay in place, and whether a click on a title sorts.
struct StatisticsListLook {
  QString gridName;
  QList<platform::GridColumn> columns;
  int frozenColumns = 0;
  bool titleSort = true;
};

// The frame of the statistics windows: the toolbar of the window's commands with its caption
// label, the dates (a period, one day or none), the holdings-location chooser, and the body a
// window puts its lists in. Every list is read only, with cream and white rows in turn. 打印
// prints the rows of the last run under the period and location they were computed for,
// whatever the boxes hold since; 导出 names its file after that period too.
class StatisticsWindow : public shell::ChildWindow {
  Q_OBJECT

 public:
  StatisticsWindow(const shell::ProgramValues& values, StatisticsWindowLook look, QWidget* parent = nullptr);
  ~StatisticsWindow() override;

  // The command of a role; null when the window has none.
  QAction* command(StatisticsCommand::Role role) const;
  QAction* refreshCommand() const { return command(StatisticsCommand::Role::Query); }
  QAction* printCommand() const { return command(StatisticsCommand::Role::Print); }
  QAction* designCommand() const { return command(StatisticsCommand::Role::Design); }
  QAction* closeCommand() const { return command(StatisticsCommand::Role::Close); }
  // The report text "cxrq" of the rows shown; empty before the first run and for a window
  // without dates.
  QString printedPeriodText() const { return printedPeriodText_; }

  // Cream and white rows in turn, the first white.
  static QColor rowColour(int row);

  // Whether a read started with startReading() is still under way.
  bool isReading() const { return bool(reading_); }

 protected:
  // Runs the window's statements for the toolbar's dates and location (查询).
  virtual void refresh() = 0;
  // The rows 打印 and 设计 hand to the template.
  virtual const platform::DataSetModel* printedRows() const = 0;
  // The list 导出 writes and 查找 and 设置 work on; null for a window without one.
  virtual platform::DataGrid* mainList() const { return nullptr; }

  const db::Database& database() const { return database_; }
  const StatisticsWindowLook& look() const { return look_; }
  QVBoxLayout* body() const { return body_; }
  // A read-only list over `model` as `list` describes it.
  platform::DataGrid* newList(const StatisticsListLook& list, platform::DataSetModel* model, QWidget* parent);
  // The dates in the boxes (one day: a period of that day; no dates: a period without days);
  // nothing, and the message of `purpose` shown, when a box holds no date.
  std::optional<StatisticsPeriod> readPeriod(StatisticsPeriod::Purpose purpose);
  LocationChoice location() const;
  // A run of the statements succeeded for `period` and the location now chosen.
  void rememberRun(const StatisticsPeriod& period);
  // Runs `read` on a connection of its own while the window waits with 停止 at hand; true when
  // it read to its end. A failure is shown with the engine's message.
  bool readInBackground(const db::BackgroundWork::Work& read);

  // Hands something a read in the background produced to the window: `show` runs on the
  // window's thread soon after, unless another read has started meanwhile.
  using HandOver = std::function<void(std::function<void()> show)>;
  using WindowRead =
      std::function<bool(const db::Database& connection, const db::BackgroundWork::Progress& progress,
                         const HandOver& handOver)>;
  using ReadEnded = std::function<void(db::BackgroundWork::Outcome outcome)>;
  // Starts `read` on a connection of its own and returns at once: the window and the program
  // stay open to the operator while a bar in the window says it is counting, with the rows read
  // so far, and its 停止 stops the read. 打印 and 导出 wait for the end. A read started while
  // another runs stops that one, whose `ended` is then never called. `ended` hears how the read
  // ended, after a failure was shown with the engine's message.
  void startReading(const WindowRead& read, ReadEnded ended);

 private:
  QWidget* buildToolBar();
  QWidget* buildDateRow();
  QAction* addCommand(const StatisticsCommand& command);
  void fillLocations();
  void print();
  void design();
  void exportRows();
  void findInList();
  void setListColumns();
  void runTemplate(bool preview);
  QWidget* buildReadingBar();
  void stopReading();
  void showReading(bool reading);
  void readingFinished();

  db::Database database_;
  const shell::ProgramValues& values_;
  StatisticsWindowLook look_;
  QList<std::pair<StatisticsCommand::Role, QAction*>> commands_;
  QLineEdit* minDateEdit_ = nullptr;
  QLineEdit* maxDateEdit_ = nullptr;
  QComboBox* locationChooser_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QString printedPeriodText_;
  std::optional<StatisticsPeriod> lastRun_;
  QWidget* readingBar_ = nullptr;
  QLabel* readingText_ = nullptr;
  QPushButton* stopButton_ = nullptr;
  QTimer* readingRefresh_ = nullptr;
  ReadEnded readingEnded_;
  int readingRun_ = 0;  // counts the reads started: a hand-over of an earlier one is dropped
  std::unique_ptr<db::BackgroundWork> reading_;
};

}  // namespace statistics
