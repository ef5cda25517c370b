#include "statistics/windows/StatisticsWindow.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/prompt/Prompt.h"
#include "platform/report/RunReportTemplate.h"
#include "shell/ProgramValues.h"

namespace statistics {

StatisticsWindow::StatisticsWindow(const shell::ProgramValues& values, StatisticsWindowLook look,
                                   QWidget* parent)
    : shell::ChildWindow(parent), database_(values.database), values_(values), look_(std::move(look)) {
  setWindowTitle(look_.caption);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(buildToolBar());
  layout->addWidget(buildPeriodRow());
  body_ = new QVBoxLayout;
  layout->addLayout(body_, 1);
}

QWidget* StatisticsWindow::buildToolBar() {
  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  refreshCommand_ = addCommand(QStringLiteral("RefreshBtn"), QStringLiteral("查询"),
                               QStringLiteral("查询(Ctrl+R)"), QKeySequence(Qt::CTRL | Qt::Key_R));
  printCommand_ = addCommand(QStringLiteral("PrintBtn"), QStringLiteral("打印"),
                             QStringLiteral("打印(Ctrl+P)"), QKeySequence(Qt::CTRL | Qt::Key_P));
  designCommand_ = addCommand(QStringLiteral("DisnBtn"), QStringLiteral("设计"), QString(), QKeySequence());
  closeCommand_ = addCommand(QStringLiteral("CloseBtn"), QStringLiteral("返回"),
                             QStringLiteral("返回(Ctrl+Q)"), QKeySequence(Qt::CTRL | Qt::Key_Q));
  bar->addActions({refreshCommand_, printCommand_, designCommand_, closeCommand_});
  auto* caption = new QLabel(look_.caption, bar);
  QFont font = caption->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.5);
  caption->setFont(font);
  bar->addSeparator();
  bar->addWidget(caption);
  connect(refreshCommand_, &QAction::triggered, this, [this] { refresh(); });
  connect(printCommand_, &QAction::triggered, this, &StatisticsWindow::print);
  connect(designCommand_, &QAction::triggered, this, &StatisticsWindow::design);
  connect(closeCommand_, &QAction::triggered, this, &QWidget::close);
  return bar;
}

QAction* StatisticsWindow::addCommand(const QString& name, const QString& text, const QString& hint,
                                      const QKeySequence& keys) {
  auto* command = new QAction(text, this);
  command->setObjectName(name);
  command->setToolTip(hint.isEmpty() ? text : hint);
  command->setShortcut(keys);
  // The window sees its keys whichever of its controls has the focus.
  command->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(command);
  return command;
}

QWidget* StatisticsWindow::buildPeriodRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  const StatisticsPeriod period = StatisticsPeriod::previousMonth(platform::workstationToday());
  minDateEdit_ = new QLineEdit(platform::dateText(period.start), row);
  minDateEdit_->setObjectName(QStringLiteral("minDateEdit"));
  maxDateEdit_ = new QLineEdit(platform::dateText(period.end), row);
  maxDateEdit_->setObjectName(QStringLiteral("MaxDateEdit"));
  layout->addWidget(new QLabel(QStringLiteral("统计时间："), row));
  layout->addWidget(minDateEdit_);
  layout->addWidget(new QLabel(QStringLiteral("至"), row));
  layout->addWidget(maxDateEdit_);
  if (look_.hasLocationChooser) {
    locationChooser_ = new QComboBox(row);
    locationChooser_->setObjectName(QStringLiteral("CFWZComboBox"));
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
  locationChooser_->addItem(LocationChoice::everyLocationText());
  try {
    db::Query query(database_, QStringLiteral("SELECT Name FROM BookCase ORDER BY ID"));
    query.exec();
    while (query.next()) locationChooser_->addItem(query.text(QStringLiteral("Name")));
  } catch (const db::DbError& error) {
    platform::Prompt::message(error.text(), this);
  }
  locationChooser_->setCurrentIndex(0);
}

std::optional<StatisticsPeriod> StatisticsWindow::readPeriod(StatisticsPeriod::Purpose purpose) {
  QString message;
  std::optional<StatisticsPeriod> period =
      StatisticsPeriod::read(minDateEdit_->text(), maxDateEdit_->text(), purpose, message);
  if (!period) platform::Prompt::message(message, this);
  return period;
}

LocationChoice StatisticsWindow::location() const {
  if (!locationChooser_) return {};
  const QString text = locationChooser_->currentText();
  return LocationChoice::fromChooser(text, locationChooser_->findText(text, Qt::MatchExactly) >= 0);
}

void StatisticsWindow::rememberRun(const StatisticsPeriod& period) {
  const QString place = locationChooser_ ? locationChooser_->currentText() : QString();
  printedPeriodText_ = place + period.text();
}

void StatisticsWindow::print() {
  if (!readPeriod(StatisticsPeriod::Purpose::Print)) return;
  runTemplate(true);
}

void StatisticsWindow::design() {
  runTemplate(false);
}

void StatisticsWindow::runTemplate(bool preview) {
  report::ReportRun run;
  run.programFolder = platform::programFolder();
  run.fileName = look_.templateFile;
  run.model = printedRows();
  // "cxrq" is the period of the rows printed, not what the boxes hold since.
  run.variables = [this](const QString& name) {
    if (name == QLatin1String("cxrq")) return QVariant(printedPeriodText_);
    const std::optional<QString> value = values_.reportVariable(name);
    return value ? QVariant(*value) : QVariant();
  };
  run.action = preview ? report::ReportAction::Preview : report::ReportAction::Design;
  run.parent = this;
  report::RunReportTemplate(run);
}

}  // namespace statistics
