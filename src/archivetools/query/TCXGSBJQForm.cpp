/*
 * Builds one modal condition editor for the whole program: a formula box, the caller's column
 * titles, the engine's functions and a keypad, each inserting its text into the formula.
 * askCondition loads the titles from the grid, runs the dialog and, only after 确认, turns the
 * formula into a condition through BuildCondition with the given prefix. openWithCondition passes
 * a condition to ConditionQuery with a wait that shows a progress dialog. It reports a refusal or
 * failure to the operator unless the operator stopped the read.
 */
#include "archivetools/query/TCXGSBJQForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "archivetools/query/BuildCondition.h"
#include "archivetools/query/ConditionFunctions.h"
#include "archivetools/query/ConditionQuery.h"
#include "common/TextRoutines.h"
#include "platform/batch/BatchTable.h"
#include "platform/grid/DataGrid.h"
#include "platform/model/DataSetModel.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonRow.h"
#include "platform/widgets/ReadingProgress.h"

namespace archivetools {

namespace {

QTableWidget* listTable(const QStringList& titles, QWidget* parent) {
  auto* table = new QTableWidget(0, int(titles.size()), parent);
  table->setHorizontalHeaderLabels(titles);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(true);
  table->setWordWrap(false);
  return table;
}

void appendRow(QTableWidget* table, const QStringList& texts) {
  const int row = table->rowCount();
  table->insertRow(row);
  for (int column = 0; column < texts.size(); ++column)
    table->setItem(row, column, new QTableWidgetItem(texts.at(column)));
}

QGroupBox* group(const QString& title, QWidget* content, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(content);
  return box;
}

}  // namespace

TCXGSBJQForm& TCXGSBJQForm::instance(db::Dialect dialect) {
  // The dialog has no parent, so it lives until something deletes it; the QPointer then reads null
  // and the next call makes a new one.
  static QPointer<TCXGSBJQForm> form;
  if (!form) form = new TCXGSBJQForm(dialect);
  // The edition is fixed at start-up; only a test process works on both engines.
  if (form->dialect_ != dialect) {
    // Only the function list depends on the engine; the items are reloaded by every askCondition
    // anyway.
    form->dialect_ = dialect;
    form->fillFunctions();
  }
  return *form;
}

TCXGSBJQForm::TCXGSBJQForm(db::Dialect dialect) : QDialog(nullptr), dialect_(dialect) {
  setWindowTitle(QStringLiteral("查询条件编辑器"));
  setModal(true);
  gsMemo = new QPlainTextEdit(this);
  gsMemo->setObjectName(QStringLiteral("gsMemo"));
  gzxmDBGridEh = listTable({QStringLiteral("项目名称")}, this);
  hslbDBGridEh = listTable({QStringLiteral("函数"), QStringLiteral("函数说明")}, this);
  SaveBtn = new QPushButton(QStringLiteral("确认"), this);
  SaveBtn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  CloseBtn = new QPushButton(QStringLiteral("放弃"), this);
  CloseBtn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // With autoDefault off, a focused button does not become the dialog's default, so Enter does not
  // confirm or discard the condition.
  for (QPushButton* button : {SaveBtn, CloseBtn}) button->setAutoDefault(false);

  auto* lists = new QHBoxLayout;
  lists->addWidget(group(QStringLiteral("可引用项目列表"), gzxmDBGridEh, this), 2);
  lists->addWidget(buildKeypad());
  lists->addWidget(group(QStringLiteral("功能函数列表"), hslbDBGridEh, this), 4);
  QHBoxLayout* buttons = platform::rightAlignedButtons({SaveBtn, CloseBtn});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gsMemo, 1);
  layout->addLayout(lists, 2);
  layout->addLayout(buttons);
  resize(900, 480);

  // Escape or the window's close button reject without touching Confirmed, which askCondition set
  // to 0 beforehand, so only this button makes it 1.
  connect(SaveBtn, &QPushButton::clicked, this, [this] {
    Confirmed = 1;
    accept();
  });
  connect(CloseBtn, &QPushButton::clicked, this, [this] {
    Confirmed = 0;
    reject();
  });
  // LoadItems appends to items_ and to this table together, so a row number is also an index into
  // items_.
  connect(gzxmDBGridEh, &QTableWidget::cellDoubleClicked, this, [this](int row) {
    if (row >= 0 && row < items_.size())
      insertIntoFormula(QLatin1Char('[') + items_.at(row).name + QLatin1Char(']'));
  });
  // Column 0 holds the function's code; the description in column 1 is never inserted.
  connect(hslbDBGridEh, &QTableWidget::cellDoubleClicked, this, [this](int row) {
    if (const QTableWidgetItem* code = hslbDBGridEh->item(row, 0)) insertIntoFormula(code->text());
  });
  fillFunctions();
}

QWidget* TCXGSBJQForm::buildKeypad() {
  static const QStringList captions{
      QStringLiteral("1"),    QStringLiteral("2"),   QStringLiteral("3"),  QStringLiteral("+"),
      QStringLiteral("4"),    QStringLiteral("5"),   QStringLiteral("6"),  QStringLiteral("-"),
      QStringLiteral("7"),    QStringLiteral("8"),   QStringLiteral("9"),  QStringLiteral("*"),
      QStringLiteral("0"),    QStringLiteral("."),   QStringLiteral("="),  QStringLiteral("/"),
      QStringLiteral("("),    QStringLiteral(")"),   QStringLiteral("<"),  QStringLiteral(">"),
      QStringLiteral("<="),   QStringLiteral(">="),  QStringLiteral("<>"), QStringLiteral("%"),
      QStringLiteral("Like"), QStringLiteral("AND"), QStringLiteral("OR")};
  auto* pad = new QWidget(this);
  auto* grid = new QGridLayout(pad);
  grid->setSpacing(2);
  for (int i = 0; i < captions.size(); ++i) {
    auto* button = new QPushButton(captions.at(i), pad);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);  // the caret stays in the formula
    button->setFixedWidth(40);
    // Four buttons to a row: the 27th caption, "OR" (i = 26), lands in row 6, column 2.
    grid->addWidget(button, i / 4, i % 4);
    connect(button, &QPushButton::clicked, this, [this, button] { insertIntoFormula(button->text()); });
    keypad.append(button);
  }
  return pad;
}

void TCXGSBJQForm::fillFunctions() {
  hslbDBGridEh->setRowCount(0);
  for (const ConditionFunction& function : conditionFunctions(dialect_))
    appendRow(hslbDBGridEh, {function.code, function.name});
  hslbDBGridEh->resizeColumnToContents(0);
  // Selecting the first function lets the list be moved through with the keys at once.
  if (hslbDBGridEh->rowCount() > 0) hslbDBGridEh->setCurrentCell(0, 0);
}

void TCXGSBJQForm::insertIntoFormula(const QString& text) {
  // What is selected stays: the text goes in where the selection begins.
  QTextCursor cursor = gsMemo->textCursor();
  // Collapsing the cursor to the selection's start makes insertText add the text rather than
  // replace the selected part.
  cursor.setPosition(cursor.selectionStart());
  cursor.insertText(text);
  gsMemo->setTextCursor(cursor);
}

void TCXGSBJQForm::LoadItems(const platform::DataGrid& grid) {
  items_.clear();
  gzxmDBGridEh->setRowCount(0);
  const platform::DataSetModel* model = grid.model();
  for (int position = 0; position < grid.columnCount(); ++position) {
    const int modelColumn = grid.modelColumnOf(position);
    const QString title = grid.columnTitle(position);  // a sort mark is no part of the name
    // A column becomes an item only if the grid maps it to a model column, shows it, titles it
    // with Chinese characters and reads it as a data field. Calculated and hidden columns cannot
    // be named in a condition.
    if (!model || modelColumn < 0 || !grid.isColumnVisible(position) || !common::HasDoubleByteChars(title) ||
        !model->isDataField(modelColumn))
      continue;
    items_.append(QueryItem{model->fieldName(modelColumn), title});
    appendRow(gzxmDBGridEh, {title});
  }
  if (gzxmDBGridEh->rowCount() > 0) gzxmDBGridEh->setCurrentCell(0, 0);
}

QString TCXGSBJQForm::BuildCondition(const QString& prefix) const {
  return archivetools::BuildCondition(gsMemo->toPlainText(), items_, prefix);
}

std::optional<QString> TCXGSBJQForm::askCondition(const platform::DataGrid& grid, db::Dialect dialect,
                                                  const QString& prefix) {
  TCXGSBJQForm& form = instance(dialect);
  form.LoadItems(grid);
  // The instance is shared, so a confirm from an earlier call must not count for this one.
  form.Confirmed = 0;
  form.gsMemo->setFocus();
  form.exec();
  // A confirmed but empty formula still returns a value: BuildCondition's result, maybe empty.
  if (form.Confirmed != 1) return std::nullopt;
  return form.BuildCondition(prefix);
}

ConditionWait TCXGSBJQForm::waitIn(QWidget* window, bool& stopped) {
  stopped = false;
  // `stopped` is captured by reference, so the caller's bool must outlive every call of the
  // returned wait. In openWithCondition it is a local used only within open.
  return [window, &stopped](db::BackgroundWork& read) {
    platform::ReadingProgress(window, QStringLiteral("正在查询")).waitFor(read);
    stopped = read.outcome() == db::BackgroundWork::Outcome::Stopped;
  };
}

bool TCXGSBJQForm::openWithCondition(platform::BatchTable& table, const QString& prefix,
                                     const QString& before, const QString& condition, const QString& after,
                                     const QVariantHash& parameters, QWidget* parent) {
  ConditionQuery query(table, prefix);
  bool stopped = false;
  if (query.open(before, condition, after, parameters, waitIn(parent, stopped))) return true;
  // After 停止 no message appears; ConditionQuery has already closed the list in that case too.
  if (!stopped) platform::Prompt::message(QStringLiteral("查询条件错误！"), parent);
  return false;
}

}  // namespace archivetools
