/*
 * Builds the frame shared by the statistics windows. The constructor stacks four parts: a toolbar
 * made from the look's command descriptions, an optional row of date boxes and a location chooser,
 * the body layout that subclasses fill, and a reading bar that starts hidden. Each toolbar action
 * is wired by its role and recorded in commands_, so command() can find it later. Reads go one of
 * two ways: readInBackground blocks in a progress wait, while startReading runs a BackgroundWork
 * held in reading_. That read hands results over through calls queued to the window's thread, each
 * tagged with readingRun_, so a superseded read's deliveries are dropped. rememberRun stores the
 * period and printed text of a successful run, and printing and export use them rather than the
 * boxes' current dates.
 */
#include "statistics/windows/StatisticsWindow.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "archivetools/columns/TDALISTShowSZForm.h"
#include "common/lookup/TLookupForm.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/prompt/Prompt.h"
#include "platform/report/RunReportTemplate.h"
#include "platform/sheet/ExportGridToXls.h"
#include "platform/widgets/ReadingProgress.h"
#include "shell/ProgramValues.h"

namespace statistics {

namespace {

using Role = StatisticsCommand::Role;

// The printed date of a Day window: year, month and day, each zero-padded, followed by 年, 月 and 日.
QString dayText(const QDate& day) {
  return day.toString(QStringLiteral("yyyy年MM月dd日"));
}

// The reading bar's row count is rewritten at most five times a second.
constexpr int kReadingRefreshMilliseconds = 200;

}  // namespace

// Each command is built in field order: role, object name, text, hint, keys. An empty hint falls
// back to the text in addCommand().
StatisticsCommand queryCommand() {
  return {Role::Query, QStringLiteral("RefreshBtn"), QStringLiteral("查询"), QStringLiteral("查询(Ctrl+R)"),
          QKeySequence(Qt::CTRL | Qt::Key_R)};
}

StatisticsCommand printCommand() {
  return {Role::Print, QStringLiteral("PrintBtn"), QStringLiteral("打印"), QStringLiteral("打印(Ctrl+P)"),
          QKeySequence(Qt::CTRL | Qt::Key_P)};
}

StatisticsCommand designCommand() {
  return {Role::Design, QStringLiteral("DisnBtn"), QStringLiteral("设计"), QString(), QKeySequence()};
}

StatisticsCommand closeCommand() {
  return {Role::Close, QStringLiteral("CloseBtn"), QStringLiteral("返回"), QStringLiteral("返回(Ctrl+Q)"),
          QKeySequence(Qt::CTRL | Qt::Key_Q)};
}

StatisticsCommand exportCommand() {
  return {Role::Export, QStringLiteral("PrintBtn"), QStringLiteral("导出"), QString(), QKeySequence()};
}

StatisticsCommand findCommand() {
  return {Role::Find, QStringLiteral("LookupBtn"), QStringLiteral("查找"), QString(), QKeySequence()};
}

StatisticsCommand columnsCommand() {
  return {Role::Columns, QStringLiteral("SelListBtn"), QStringLiteral("设置"), QString(), QKeySequence()};
}

QList<StatisticsCommand> queryPrintDesignClose() {
  return {queryCommand(), printCommand(), designCommand(), closeCommand()};
}

QList<StatisticsCommand> closeOnly() {
  return {closeCommand()};
}

// Built field by field rather than from printCommand() and its siblings, so these buttons carry
// other object names and have no hints or shortcut keys.
QList<StatisticsCommand> printDesignClose() {
  return {{Role::Print, QStringLiteral("m_Print"), QStringLiteral("打印"), QString(), QKeySequence()},
          {Role::Design, QStringLiteral("m_Disnreport"), QStringLiteral("设计"), QString(), QKeySequence()},
          {Role::Close, QStringLiteral("m_Close"), QStringLiteral("返回"), QString(), QKeySequence()}};
}

QList<StatisticsCommand> queryCloseExport() {
  return {queryCommand(), closeCommand(), exportCommand()};
}

StatisticsWindow::StatisticsWindow(const shell::ProgramValues& values, StatisticsWindowLook look,
                                   QWidget* parent)
    : shell::ChildWindow(parent), database_(values.database), values_(values), look_(std::move(look)) {
  setWindowTitle(look_.caption);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(buildToolBar());
  // buildDateRow() returns null when the look has neither dates nor a chooser, and then nothing is
  // added here.
  if (QWidget* dates = buildDateRow()) layout->addWidget(dates);
  // The body gets stretch factor 1, so the lists a subclass adds take all the height the toolbar,
  // date row and reading bar leave.
  body_ = new QVBoxLayout;
  layout->addLayout(body_, 1);
  // The reading bar is always built, because showReading(), which also runs from the destructor,
  // uses readingBar_ without checking it.
  layout->addWidget(buildReadingBar());
}

StatisticsWindow::~StatisticsWindow() {
  // The read may still hand rows over; nothing of the window may be gone before it ends.
  stopReading();
}

QColor StatisticsWindow::rowColour(int row) {
  return row % 2 == 1 ? QColor(255, 251, 240) : QColor(Qt::white);
}

// A linear search in the order the commands were added; if two commands share a role, the first
// one wins.
QAction* StatisticsWindow::command(StatisticsCommand::Role role) const {
  for (const auto& [commandRole, action] : commands_)
    if (commandRole == role) return action;
  return nullptr;
}

QWidget* StatisticsWindow::buildToolBar() {
  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const StatisticsCommand& description : look_.commands) bar->addAction(addCommand(description));
  auto* caption = new QLabel(look_.caption, bar);
  QFont font = caption->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.5);
  caption->setFont(font);
  bar->addSeparator();
  bar->addWidget(caption);
  return bar;
}

QAction* StatisticsWindow::addCommand(const StatisticsCommand& description) {
  auto* action = new QAction(description.text, this);
  action->setObjectName(description.name);
  action->setToolTip(description.hint.isEmpty() ? description.text : description.hint);
  action->setShortcut(description.keys);
  // The window sees its keys whichever of its controls has the focus.
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // Added to the window as well as to the toolbar, so the window is the widget whose children
  // share the shortcut.
  addAction(action);
  switch (description.role) {
    case Role::Query:
      // Goes through a lambda because refresh() is pure virtual and protected; the call dispatches
      // to the subclass's override.
      connect(action, &QAction::triggered, this, [this] { refresh(); });
      break;
    case Role::Print:
      connect(action, &QAction::triggered, this, &StatisticsWindow::print);
      break;
    case Role::Design:
      connect(action, &QAction::triggered, this, &StatisticsWindow::design);
      break;
    case Role::Close:
      connect(action, &QAction::triggered, this, &QWidget::close);
      break;
    case Role::Export:
      connect(action, &QAction::triggered, this, &StatisticsWindow::exportRows);
      break;
    case Role::Find:
      connect(action, &QAction::triggered, this, &StatisticsWindow::findInList);
      break;
    case Role::Columns:
      connect(action, &QAction::triggered, this, &StatisticsWindow::setListColumns);
      break;
  }
  // Recorded so that command(), and through it showReading(), can find the action by its role.
  commands_.append({description.role, action});
  return action;
}

QWidget* StatisticsWindow::buildDateRow() {
  if (look_.dates == StatisticsWindowLook::Dates::None && !look_.hasLocationChooser) return nullptr;
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  if (look_.dates == StatisticsWindowLook::Dates::Period) {
    // A Period window opens on the previous month, computed from the workstation's date.
    const StatisticsPeriod period = StatisticsPeriod::previousMonth(platform::workstationToday());
    minDateEdit_ = new QLineEdit(platform::dateText(period.start), row);
    maxDateEdit_ = new QLineEdit(platform::dateText(period.end), row);
    maxDateEdit_->setObjectName(QStringLiteral("MaxDateEdit"));
    layout->addWidget(new QLabel(QStringLiteral("统计时间："), row));
    layout->addWidget(minDateEdit_);
    layout->addWidget(new QLabel(QStringLiteral("至"), row));
    layout->addWidget(maxDateEdit_);
  } else if (look_.dates == StatisticsWindowLook::Dates::Day) {
    minDateEdit_ = new QLineEdit(platform::dateText(platform::workstationToday()), row);
    layout->addWidget(minDateEdit_);
    layout->addWidget(new QLabel(look_.dayLabel, row));
  }
  // Named after both branches, since each of them creates minDateEdit_.
  if (minDateEdit_) minDateEdit_->setObjectName(QStringLiteral("minDateEdit"));
  if (look_.hasLocationChooser) {
    locationChooser_ = new QComboBox(row);
    locationChooser_->setObjectName(QStringLiteral("CFWZComboBox"));
    // Editable, so the text may match no item; location() tells LocationChoice::fromChooser
    // whether it matches one exactly.
    locationChooser_->setEditable(true);
    locationChooser_->setMinimumContentsLength(12);
    layout->addWidget(new QLabel(QStringLiteral("馆藏地："), row));
    layout->addWidget(locationChooser_);
    fillLocations();
  }
  layout->addStretch(1);
  return row;
}

void StatisticsWindow::fillLocations() {
  // The "every location" entry goes in first and is selected at the end. If loading the location
  // names fails, the error is shown and the chooser still offers that one entry.
  locationChooser_->addItem(LocationChoice::everyLocationText());
  try {
    locationChooser_->addItems(holdingsLocationNames(database_));
  } catch (const db::DbError& error) {
    platform::Prompt::message(error.text(), this);
  }
  locationChooser_->setCurrentIndex(0);
}

platform::DataGrid* StatisticsWindow::newList(const StatisticsListLook& list, platform::DataSetModel* model,
                                              QWidget* parent) {
  auto* grid = new platform::DataGrid(parent);
  grid->setObjectName(list.gridName);
  grid->setModel(model);
  grid->setColumns(list.columns);
  grid->setFrozenColumnCount(list.frozenColumns);
  grid->setTitleSort(list.titleSort ? platform::DataGrid::TitleSort::SingleColumn
                                    : platform::DataGrid::TitleSort::None);
  // Every list gets the same alternating row colours through rowColour().
  grid->setRowColourRule(&StatisticsWindow::rowColour);
  return grid;
}

std::optional<StatisticsPeriod> StatisticsWindow::readPeriod(StatisticsPeriod::Purpose purpose) {
  QString message;
  std::optional<StatisticsPeriod> period;
  // The Period and Day cases dereference the date boxes; buildDateRow() creates them for exactly
  // those two cases. Day ignores `purpose`.
  switch (look_.dates) {
    case StatisticsWindowLook::Dates::Period:
      period = StatisticsPeriod::read(minDateEdit_->text(), maxDateEdit_->text(), purpose, message);
      break;
    case StatisticsWindowLook::Dates::Day:
      period = StatisticsPeriod::readDay(minDateEdit_->text(), message);
      break;
    case StatisticsWindowLook::Dates::None:
      // A window without dates gets an empty period and no prompt, so callers never stop on it.
      return StatisticsPeriod{};
  }
  if (!period) platform::Prompt::message(message, this);
  return period;
}

LocationChoice StatisticsWindow::location() const {
  if (!locationChooser_) return {};
  const QString text = locationChooser_->currentText();
  // With no chooser, the default LocationChoice is returned. findText() >= 0 means the text is one
  // of the listed entries.
  return LocationChoice::fromChooser(text, locationChooser_->findText(text, Qt::MatchExactly) >= 0);
}

void StatisticsWindow::rememberRun(const StatisticsPeriod& period) {
  lastRun_ = period;
  switch (look_.dates) {
    case StatisticsWindowLook::Dates::Period:
      // Reads the chooser at the time of the run, so later changes to the chooser do not alter the
      // printed text.
      printedPeriodText_ =
          (look_.periodTextNamesLocation && locationChooser_ ? locationChooser_->currentText() : QString()) +
          period.text();
      break;
    case StatisticsWindowLook::Dates::Day:
      // The date followed by dayLabel; with dayLabel "到期的图书", the text ends in 日到期的图书.
      printedPeriodText_ = dayText(period.start) + look_.dayLabel;
      break;
    case StatisticsWindowLook::Dates::None:
      printedPeriodText_.clear();
      break;
  }
}

bool StatisticsWindow::readInBackground(const db::BackgroundWork::Work& read) {
  db::BackgroundWork background(database_, read);
  // Blocks here until the read ends or is stopped.
  platform::ReadingProgress(this).waitFor(background);
  if (background.outcome() == db::BackgroundWork::Outcome::Failed)
    platform::Prompt::message(background.failure(), this);
  // Only a complete read returns true. A failure returns false after its message is shown; any
  // other outcome returns false silently.
  return background.outcome() == db::BackgroundWork::Outcome::Complete;
}

QWidget* StatisticsWindow::buildReadingBar() {
  readingBar_ = new QWidget(this);
  readingBar_->setObjectName(QStringLiteral("ReadingBar"));
  auto* layout = new QHBoxLayout(readingBar_);
  layout->setContentsMargins(0, 0, 0, 0);
  readingText_ = new QLabel(readingBar_);
  stopButton_ = new QPushButton(QStringLiteral("停止"), readingBar_);
  stopButton_->setObjectName(QStringLiteral("StopBtn"));
  layout->addWidget(readingText_);
  layout->addWidget(stopButton_);
  layout->addStretch(1);
  readingBar_->hide();
  connect(stopButton_, &QPushButton::clicked, this, [this] {
    if (!reading_) return;
    // Disabled so a second click cannot stop the read again; the read still ends through finished
    // and readingFinished().
    stopButton_->setEnabled(false);
    reading_->stop();
  });
  readingRefresh_ = new QTimer(this);
  readingRefresh_->setInterval(kReadingRefreshMilliseconds);
  connect(readingRefresh_, &QTimer::timeout, this, [this] {
    // The text is written only once rows have been counted, so "正在统计……" stays until the first
    // count arrives.
    if (const int rowsRead = reading_ ? reading_->progress() : 0; rowsRead > 0)
      readingText_->setText(QStringLiteral("正在统计，已读 %1 行……").arg(rowsRead));
  });
  return readingBar_;
}

void StatisticsWindow::startReading(const WindowRead& read, ReadEnded ended) {
  // At most one read runs at a time; the one under way is discarded, along with its `ended`
  // callback.
  stopReading();
  const int run = ++readingRun_;
  // Each hand-over is queued to the window's thread with `this` as its context. The `run` check
  // drops shows that an earlier read queued before this one started.
  HandOver handOver = [this, run](std::function<void()> show) {
    QMetaObject::invokeMethod(
        this,
        [this, run, show = std::move(show)] {
          if (run == readingRun_) show();
        },
        Qt::QueuedConnection);
  };
  reading_ = std::make_unique<db::BackgroundWork>(
      database_, [read, handOver = std::move(handOver)](const db::Database& connection,
                                                        const db::BackgroundWork::Progress& progress) {
        return read(connection, progress, handOver);
      });
  readingEnded_ = std::move(ended);
  // Connected before start(), so the end of the read cannot be missed.
  connect(reading_.get(), &db::BackgroundWork::finished, this, &StatisticsWindow::readingFinished);
  readingText_->setText(QStringLiteral("正在统计……"));
  stopButton_->setEnabled(true);
  showReading(true);
  reading_->start();
}

void StatisticsWindow::stopReading() {
  if (reading_) {
    // Disconnected first, so the finished signal of the discarded read never reaches
    // readingFinished().
    disconnect(reading_.get(), nullptr, this, nullptr);
    // Waits for the engine to give the statement up, which it does at once.
    reading_.reset();
  }
  readingEnded_ = {};
  showReading(false);
}

void StatisticsWindow::showReading(bool reading) {
  readingBar_->setVisible(reading);
  if (reading)
    readingRefresh_->start();
  else
    readingRefresh_->stop();
  // The rows shown while reading are not yet those of a run.
  for (const Role role : {Role::Print, Role::Export})
    if (QAction* action = command(role)) action->setEnabled(!reading);
}

void StatisticsWindow::readingFinished() {
  // The outcome and failure are copied out before the work object is let go.
  const db::BackgroundWork::Outcome outcome = reading_->outcome();
  const QString failure = reading_->failure();
  // `ended` is taken out, and reading_ emptied, before `ended` is called. That way `ended` can
  // start a new read, and the finished read is not in the way.
  const ReadEnded ended = std::move(readingEnded_);
  readingEnded_ = {};
  // Not deleted while it tells of its end.
  reading_.release()->deleteLater();
  showReading(false);
  if (outcome == db::BackgroundWork::Outcome::Failed) platform::Prompt::message(failure, this);
  if (ended) ended(outcome);
}

void StatisticsWindow::print() {
  // The boxes must still hold valid dates, but the printed text comes from the last run. The
  // period read here is discarded.
  if (!readPeriod(StatisticsPeriod::Purpose::Print)) return;
  runTemplate(true);
}

void StatisticsWindow::design() {
  runTemplate(false);
}

void StatisticsWindow::exportRows() {
  platform::DataGrid* list = mainList();
  const std::optional<StatisticsPeriod> period = readPeriod(StatisticsPeriod::Purpose::Query);
  if (!list || !period) return;
  // The file is named after the period of the rows it holds.
  const StatisticsPeriod shown = lastRun_.value_or(*period);
  const QString format = QStringLiteral("yyyyMMdd");
  platform::ExportGridToXls(*list, this,
                            look_.exportName + QStringLiteral("[%1-%2]").arg(shown.start.toString(format),
                                                                             shown.end.toString(format)));
}

void StatisticsWindow::findInList() {
  // Without a main list, 查找 and 设置 do nothing.
  if (platform::DataGrid* list = mainList())
    common::TLookupForm::Execute(this, list->model(), common::LookupCursor::of(list->view()));
}

void StatisticsWindow::setListColumns() {
  if (platform::DataGrid* list = mainList()) archivetools::TDALISTShowSZForm::Execute(*list, this);
}

void StatisticsWindow::runTemplate(bool preview) {
  report::ReportRun run;
  run.programFolder = platform::programFolder();
  // The template file is taken as the look gives it, under the program folder.
  run.fileName = look_.templateFile;
  run.model = printedRows();
  // "cxrq" is the period of the rows printed, not what the boxes hold since.
  run.variables = [this](const QString& name) {
    if (name == QLatin1String("cxrq")) return QVariant(printedPeriodText_);
    const std::optional<QString> value = values_.reportVariable(name);
    // Names that ProgramValues does not know yield an invalid QVariant.
    return value ? QVariant(*value) : QVariant();
  };
  // 打印 previews and 设计 opens the designer; 设计 does not check the date boxes first.
  run.action = preview ? report::ReportAction::Preview : report::ReportAction::Design;
  run.parent = this;
  report::RunReportTemplate(run);
}

}  // namespace statistics
