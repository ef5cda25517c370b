/*
 * Runs the frame every register shares: a register's constructor binds its editors, then calls
 * build() once with its RegisterLook, which opens the RegisterRows, sets up the grid, lays out the
 * class pane, list and form in splitters, connects the toolbar and keys, and chooses the first
 * class when there are classes. The editing actions commit what is typed before asking
 * RegisterRows to change the pending rows, and most actions end in UpdateEditState, so the editors
 * and editStateChanged follow whether a row is listed. Each listing that may run a condition takes
 * conditionWait(), which clears conditionStopped_, so sayListFailed stays silent after 停止. A
 * failed save goes through sayWhySaveFailed, which rereads rows changed elsewhere or relists when
 * the commit went unanswered.
 */
#include "archivetools/register/RegisterWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>

#include "archivetools/columns/TDABatchModifForm.h"
#include "archivetools/columns/TDALISTShowSZForm.h"
#include "archivetools/import/TFromExcelForm.h"
#include "archivetools/query/TCXGSBJQForm.h"
#include "archivetools/register/ArchiveToolBar.h"
#include "common/lookup/TLookupForm.h"
#include "platform/WaitCursor.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/prompt/Prompt.h"
#include "platform/sheet/ExportGridToXls.h"
#include "platform/widgets/CtrlLetterKeys.h"
#include "platform/widgets/CurrentRowEditors.h"
#include "platform/widgets/EnterMovesFocus.h"
#include "shell/PendingRowsQuestion.h"

namespace archivetools {

using platform::Prompt;

namespace {

const QString saveFailed = QStringLiteral("保存失败！");
const QString conditionFailed = QStringLiteral("查询条件错误！");

QString changedElsewhere(const QString& rowName) {
  return QStringLiteral("记录“%1”已被其他工作站修改或删除，保存失败！已重新读取。").arg(rowName);
}

// The width a class pane needs to show its names whole.
int widthForText(QWidget* pane) {
  // A pane that is not an item view, or has no model yet, gets its own size hint; a view needs its
  // widest first-column entry, both frame edges and a scroll bar.
  auto* view = qobject_cast<QAbstractItemView*>(pane);
  if (!view || !view->model()) return pane->sizeHint().width();
  return view->sizeHintForColumn(0) + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
}

}  // namespace

RegisterWindow::RegisterWindow(const shell::ProgramValues& values, std::unique_ptr<RegisterRows> rows,
                               QWidget* parent)
    : ChildWindow(parent), values_(values), rows_(std::move(rows)) {
  // The editors exist before build() so a register's constructor can bind its own to the rows'
  // table.
  editors_ = new platform::CurrentRowEditors(rows_->rows(), this);
  grid_ = new platform::DataGrid(this);
  // The one wait every listing uses; its stop flag is conditionStopped_, read later by
  // sayListFailed.
  conditionWait_ = TCXGSBJQForm::waitIn(this, conditionStopped_);
}

RegisterWindow::~RegisterWindow() {
  // The editors and views before the rows they show: an editor losing the focus while the
  // window goes would write into rows already gone.
  delete editors_;
  // Members such as rows_ go after this body but before the QWidget base deletes its children, so
  // the direct child widgets are deleted here first.
  qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void RegisterWindow::build(RegisterLook look) {
  look_ = std::move(look);
  setObjectName(look_.objectName);
  setWindowTitle(look_.caption);
  toolBar = new ArchiveToolBar(look_.caption, this);
  try {
    rows_->open();
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  rowsOpened();
  setUpGrid();
  layOut();
  connectToolBar();
  platform::BatchTable& rows = rows_->rows();
  connect(&rows, &QAbstractItemModel::modelReset, this, &RegisterWindow::UpdateEditState);
  // The rest of a long list follows its first rows; a failure on the way closes the list.
  connect(&rows, &platform::BatchTable::readFailed, this, &RegisterWindow::readFailed, Qt::QueuedConnection);
  editors_->refresh();
  openClasses();
  UpdateEditState();
  installKeys();
  platform::EnterMovesFocus::install(this);
}

void RegisterWindow::setUpGrid() {
  grid_->setObjectName(look_.gridName);
  grid_->setModel(&rows_->rows());
  grid_->setColumns(look_.columns);
  grid_->setFrozenColumnCount(look_.frozenColumns);
  grid_->setTitleSort(look_.sort);
}

QWidget* RegisterWindow::buildForm() {
  auto* form = new QWidget(this);
  auto* formLayout = new QVBoxLayout(form);
  auto* box = new QGroupBox(look_.formTitle, form);
  auto* fields = new QGridLayout(box);
  QList<RegisterField> narrow;
  QList<RegisterField> wide;
  for (const RegisterField& field : look_.fields) (field.wide ? wide : narrow).append(field);
  // Down each column, then the next: the order in which Tab and Enter go.
  const int columns = std::max(1, look_.formColumns);
  // Rows per column, rounded up: 7 narrow fields in 2 columns give 4 rows, fields 0 to 3 down the
  // first column and 4 to 6 down the second.
  const int perColumn = std::max(1, int((narrow.size() + columns - 1) / columns));
  const auto place = [box, fields](const RegisterField& field, int row, int column, int span) {
    auto* label = new QLabel(field.label, box);
    label->setBuddy(field.editor);
    fields->addWidget(label, row, column);
    fields->addWidget(field.editor, row, column + 1, 1, span);
  };
  // Each column takes two grid cells, label then editor, so field 5 of that example lands in row
  // 1, cell 2.
  for (int i = 0; i < narrow.size(); ++i) place(narrow.at(i), i % perColumn, (i / perColumn) * 2, 1);
  // Wide fields start under the tallest column, their editor spanning every cell right of the
  // label (with 2 columns, cells 1 to 3); with no narrow fields they start at row 1.
  for (int i = 0; i < wide.size(); ++i) place(wide.at(i), perColumn + i, 0, columns * 2 - 1);
  if (look_.formSide)
    fields->addWidget(look_.formSide, 0, columns * 2, perColumn + int(wide.size()), 1, Qt::AlignTop);
  QWidget* previous = nullptr;
  for (const QList<RegisterField>* part : {&narrow, &wide})
    for (const RegisterField& field : *part) {
      if (previous) setTabOrder(previous, field.editor);
      previous = field.editor;
    }
  formLayout->addWidget(box);
  // The widget below takes the spare height; without one a stretch keeps the box at the top.
  if (look_.formBelow)
    formLayout->addWidget(look_.formBelow, 1);
  else
    formLayout->addStretch();

  // A form that cannot shrink with the window scrolls instead, so nothing is out of reach.
  formArea_ = new QScrollArea(this);
  formArea_->setObjectName(QStringLiteral("FormArea"));
  formArea_->setWidgetResizable(true);
  formArea_->setFrameShape(QFrame::NoFrame);
  formArea_->setWidget(form);
  return formArea_;
}

void RegisterWindow::layOut() {
  body_ = new QSplitter(this);
  body_->setChildrenCollapsible(false);
  if (look_.classPane) body_->addWidget(look_.classPane);
  QWidget* form = buildForm();
  // Beside: the body holds the class pane (if any), grid and form side by side; otherwise one
  // vertical splitter with the list over the form, 3 to 2 in height.
  if (look_.formBesideList) {
    body_->addWidget(grid_);
    body_->addWidget(form);
  } else {
    auto* listAndForm = new QSplitter(Qt::Vertical, this);
    listAndForm->setChildrenCollapsible(false);
    listAndForm->addWidget(grid_);
    listAndForm->addWidget(form);
    listAndForm->setStretchFactor(0, 3);
    listAndForm->setStretchFactor(1, 2);
    body_->addWidget(listAndForm);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(toolBar);
  layout->addWidget(body_, 1);
}

void RegisterWindow::showEvent(QShowEvent* event) {
  ChildWindow::showEvent(event);
  // Widths are given on the first show only, when the splitter has sizes to share; later shows
  // keep what the operator dragged.
  if (widthsGiven_) return;
  widthsGiven_ = true;
  giveClassesTheirWidth();
}

void RegisterWindow::giveClassesTheirWidth() {
  QList<int> sizes = body_->sizes();
  int total = 0;
  for (int size : sizes) total += size;
  if (total <= 0) return;
  int index = 0;
  int classWidth = 0;
  if (look_.classPane) {
    // The class names get their width, but at most two fifths: of 1000 pixels, a pane needing 300
    // gets 300, one needing 500 gets 400.
    classWidth = std::min(widthForText(look_.classPane), total * 2 / 5);
    sizes[index++] = classWidth;
  }
  const int rest = total - classWidth;
  if (look_.formBesideList) {
    // The form gets its preferred width plus a scroll bar, at most three fifths of what is left:
    // of 600 left, a form wanting 500 gets 360 and the list 240.
    const int formWidth =
        std::min(formArea_->widget()->sizeHint().width() + formArea_->verticalScrollBar()->sizeHint().width(),
                 rest * 3 / 5);
    sizes[index++] = rest - formWidth;
    sizes[index] = formWidth;
  } else {
    sizes[index] = rest;
  }
  body_->setSizes(sizes);
}

void RegisterWindow::connectToolBar() {
  connect(toolBar->SerchBtn, &QPushButton::clicked, this, &RegisterWindow::SerchBtnClick);
  connect(toolBar->LookUpBtn, &QPushButton::clicked, this, &RegisterWindow::LookUpBtnClick);
  connect(toolBar->CloseBtn, &QPushButton::clicked, this, &QWidget::close);
  // A read-only twin keeps 高级查询, 查找 and 返回; the other buttons are hidden and left unconnected.
  if (!look_.editable) {
    for (QWidget* button :
         QList<QWidget*>{toolBar->AppendBtn, toolBar->DelBtn, toolBar->ChangBtn, toolBar->SaveBtn,
                         toolBar->FromExcelBtn, toolBar->ToExcelBtn, toolBar->SetListBtn, toolBar->PrintBtn})
      button->hide();
    return;
  }
  connect(toolBar->AppendBtn, &QPushButton::clicked, this, &RegisterWindow::AppendBtnClick);
  connect(toolBar->DelBtn, &QPushButton::clicked, this, &RegisterWindow::DelBtnClick);
  connect(toolBar->ChangBtn, &QPushButton::clicked, this, &RegisterWindow::ChangBtnClick);
  connect(toolBar->SaveBtn, &QPushButton::clicked, this, &RegisterWindow::SaveBtnClick);
  connect(toolBar->FromExcelBtn, &QPushButton::clicked, this, &RegisterWindow::FromExcelBtnClick);
  connect(toolBar->ToExcelBtn, &QPushButton::clicked, this, &RegisterWindow::ToExcelBtnClick);
  connect(toolBar->SetListBtn, &QPushButton::clicked, this, &RegisterWindow::SetListBtnClick);
  toolBar->PrintBtn->setObjectName(look_.printMenuName);
  if (look_.printMenuBeforeSettings) {
    // The toolbar's layout is its QHBoxLayout; inserting at 设置's index puts 打印 after the separator
    // that follows 导出.
    auto* buttons = qobject_cast<QBoxLayout*>(toolBar->layout());
    buttons->removeWidget(toolBar->PrintBtn);
    buttons->insertWidget(buttons->indexOf(toolBar->SetListBtn), toolBar->PrintBtn);
  }
  for (const RegisterPrintItem& item : look_.printItems)
    connect(toolBar->addPrintItem(item.name, item.caption), &QAction::triggered, this,
            [this, item] { runReport(item); });
}

void RegisterWindow::installKeys() {
  // Ctrl+Q always; the editing keys only where their buttons are shown.
  QHash<int, std::function<void()>> keys = {{Qt::Key_Q, [this] { close(); }}};
  if (look_.editable) {
    keys.insert(Qt::Key_A, [this] { AppendBtnClick(); });
    keys.insert(Qt::Key_D, [this] { DelBtnClick(); });
    keys.insert(Qt::Key_S, [this] { SaveBtnClick(); });
  }
  platform::CtrlLetterKeys::install(this, std::move(keys));
}

// --- the classes ---------------------------------------------------------------------------

void RegisterWindow::openClasses() {
  platform::BatchTable* classes = rows_->classList();
  if (!classes) return;
  // Connected before the first setCurrentRow, but classesReady_ stays false until classesShown()
  // has run, so moving to row 0 lists nothing yet.
  connect(classes, &platform::DataSetModel::currentRowChanged, this, &RegisterWindow::chooseCurrentClass);
  if (classes->rowCount() > 0) classes->setCurrentRow(0);
  classesShown();
  classesReady_ = true;
  if (classes->rowCount() <= look_.firstClassRow) return;
  // When the wanted class is already current it is listed directly rather than by moving the
  // current row; a firstClassRow beyond the classes lists nothing.
  if (classes->currentRow() == look_.firstClassRow)
    chooseCurrentClass();
  else
    classes->setCurrentRow(look_.firstClassRow);
}

void RegisterWindow::chooseCurrentClass() {
  if (!classesReady_) return;
  // What is typed goes into the rows first, so a register that saves before changing class saves
  // it too.
  editors_->commitEdits();
  switch (rows_->chooseClass(rows_->classList()->currentRow(), conditionWait())) {
    case RegisterRows::ClassChange::SaveFailed:
      sayWhySaveFailed();
      break;
    case RegisterRows::ClassChange::ListFailed:
      listFailed_ = true;
      sayListFailed(conditionFailed);
      break;
    case RegisterRows::ClassChange::Listed:
      listFailed_ = false;
      break;
    case RegisterRows::ClassChange::Unchanged:
      break;
  }
  UpdateEditState();
}

// --- the rows ------------------------------------------------------------------------------

void RegisterWindow::UpdateEditState() {
  const platform::BatchTable& rows = rows_->rows();
  const bool hasRows = rows.isOpen() && rows.rowCount() > 0;
  editors_->setEnabled(hasRows);
  editStateChanged(hasRows);
}

void RegisterWindow::readEveryRow() {
  const platform::WaitCursor busy;
  rows_->rows().readRemainingRows();
}

void RegisterWindow::readFailed(const QString& message) {
  UpdateEditState();
  // The state follows the closed list even while hidden; only a shown window says why.
  if (isVisible()) Prompt::message(message, this);
}

bool RegisterWindow::hasUnsavedRows() const {
  if (!look_.editable) return false;
  // What is typed into the focused editor counts as well.
  editors_->commitEdits();
  return rows_->hasPendingChanges();
}

bool RegisterWindow::saveRows() {
  if (!look_.editable) return true;
  editors_->commitEdits();
  // The reason is read from the rows' state by sayWhySaveFailed, not from save()'s error text.
  if (!rows_->save()) {
    sayWhySaveFailed();
    return false;
  }
  rowsSaved();
  return true;
}

void RegisterWindow::sayWhySaveFailed() {
  // A non-null key marks a save refused because another workstation changed or deleted a row.
  const QVariant changedKey = rows_->rows().changedElsewhereKey();
  if (!changedKey.isNull()) {
    // Saving the same rows again would fail the same way: the operator sees what is stored of
    // the rows changed elsewhere, and the next save writes the other rows still pending.
    Prompt::message(changedElsewhere(nameOfRow(changedKey)), this);
    try {
      rows_->readRowsChangedElsewhere();
    } catch (const db::DbError& error) {
      Prompt::message(error.text(), this);
    }
    UpdateEditState();
    return;
  }
  const QString why = rows_->rows().lastError();
  // The database kept nothing: an unreachable server is named as such, anything else gets the
  // plain message, and the rows stay pending.
  if (!rows_->rows().saveOutcomeUnknown()) {
    Prompt::message(db::failure::isServerUnreachable(why) ? why : saveFailed, this);
    return;
  }
  // The rows may be stored: what the database holds is shown instead of rows pending again.
  Prompt::message(why, this);
  // Relisting drops the pending rows for what is stored.
  relistRows();
  UpdateEditState();
}

QString RegisterWindow::nameOfRow(const QVariant& key) const {
  // Also a row deleted here.
  const QVariant name =
      look_.rowNameField.isEmpty() ? QVariant() : rows_->rows().valueOfKey(key, look_.rowNameField);
  return name.isNull() ? key.toString() : name.toString();
}

void RegisterWindow::relistRows() {
  listFailed_ = !rows_->relist(conditionWait());
  if (listFailed_) sayListFailed(rows_->lastError().isEmpty() ? conditionFailed : rows_->lastError());
}

const ConditionWait& RegisterWindow::conditionWait() {
  // Cleared before each listing, so a stop from an earlier one cannot silence this one's failure.
  conditionStopped_ = false;
  return conditionWait_;
}

void RegisterWindow::sayListFailed(const QString& message) {
  if (!conditionStopped_) Prompt::message(message, this);
}

bool RegisterWindow::askToSaveFirst() {
  return shell::MayCloseWithPendingRows(this, hasUnsavedRows(), [this] { return saveRows(); });
}

// --- the toolbar -------------------------------------------------------------------------------

void RegisterWindow::SerchBtnClick() {
  if (look_.editable && !askToSaveFirst()) return;
  const std::optional<QString> condition =
      TCXGSBJQForm::askCondition(*grid_, values_.database.dialect(), look_.conditionPrefix);
  if (!condition) return;
  listFailed_ = !rows_->applyCondition(*condition, conditionWait());
  if (listFailed_) sayListFailed(conditionFailed);
  UpdateEditState();
}

void RegisterWindow::AppendBtnClick() {
  editors_->commitEdits();
  const QString refusal = rows_->appendRow(values_);
  if (!refusal.isEmpty()) {
    Prompt::message(refusal, this);
    return;
  }
  UpdateEditState();
  // Nothing to focus when the register has no form fields or the new row is not current.
  if (look_.fields.isEmpty() || rows_->rows().currentRow() < 0) return;
  // The new row is typed in from its first editor on.
  QWidget* first = look_.fields.first().editor;
  formArea_->ensureWidgetVisible(first);
  first->setFocus(Qt::OtherFocusReason);
}

void RegisterWindow::DelBtnClick() {
  editors_->commitEdits();
  try {
    // A refusal or a read error is shown, and the edit state follows either way.
    const QString refusal = rows_->removeCurrentRow();
    if (!refusal.isEmpty()) Prompt::message(refusal, this);
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  UpdateEditState();
}

void RegisterWindow::SaveBtnClick() {
  saveRows();
}

void RegisterWindow::ChangBtnClick() {
  editors_->commitEdits();
  // A batch change walks every row, so the rest of a long list is read first; with no rows no
  // dialog opens.
  readEveryRow();
  if (rows_->rows().rowCount() > 0) TDABatchModifForm::Execute(rows_->rows(), this);
}

void RegisterWindow::SetListBtnClick() {
  TDALISTShowSZForm::Execute(*grid_, this);
}

void RegisterWindow::FromExcelBtnClick() {
  if (!askToSaveFirst()) return;
  if (!TFromExcelForm::run(this, values_.database, look_.importCaption, look_.importKind)) return;
  // Relisting under the statement in force shows the imported rows and drops any rows still
  // pending.
  relistRows();
  if (platform::BatchTable* classes = rows_->classList()) {
    classesShown();
    // The class list may have changed: the first class becomes current again.
    if (classes->rowCount() > 0) classes->setCurrentRow(0);
  }
  UpdateEditState();
}

void RegisterWindow::ToExcelBtnClick() {
  readEveryRow();
  // Remembered so the filter row can be shown again after an export of every row.
  const bool filtered = grid_->filterRowVisible();
  if (look_.exportEveryRow) {
    grid_->setFilterRowVisible(false);
    rows_->sortForExport();
  }
  platform::ExportGridToXls(*grid_, this, look_.exportName);
  if (look_.exportEveryRow) grid_->setFilterRowVisible(filtered);
}

void RegisterWindow::LookUpBtnClick() {
  readEveryRow();
  if (rows_->rows().rowCount() > 0)
    common::TLookupForm::Execute(this, &rows_->rows(), common::LookupCursor::of(grid_->view()));
}

void RegisterWindow::runReport(const RegisterPrintItem& item) {
  readEveryRow();
  report::ReportRun run;
  run.programFolder = platform::programFolder();
  run.fileName = item.fileName;
  run.model = &rows_->rows();
  // A variable the program values do not know becomes a null QVariant.
  run.variables = [this](const QString& name) {
    const std::optional<QString> value = values_.reportVariable(name);
    return value ? QVariant(*value) : QVariant();
  };
  run.action = item.action;
  // Without a row chooser run.rows keeps its default; a chooser may itself return no list.
  if (item.rows) run.rows = item.rows();
  run.parent = this;
  report::RunReportTemplate(run);
}

}  // namespace archivetools
