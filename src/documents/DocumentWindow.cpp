/*
 * Builds and drives a document window: a query bar with the date range, an action bar, and a
 * read-only list grid in a splitter. A right side with a scrolled editor panel and a detail grid
 * is created on demand. The constructor only builds widgets. FormShow, which the subclass calls
 * last, fills the dates, opens the list, binds the grid and, when editing, ties UpdateEditState to
 * row changes and model resets. Each button and Ctrl-letter action first takes the text being
 * typed, works through DocumentList, reports database errors with Prompt and keeps the focus
 * inside the window.
 */
#include "documents/DocumentWindow.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "common/lookup/TLookupForm.h"
#include "documents/DocumentColours.h"
#include "documents/ReadOnlyEditors.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/CtrlLetterKeys.h"
#include "platform/widgets/CurrentRowEditors.h"
#include "platform/widgets/EnterMovesFocus.h"
#include "platform/widgets/RowsInSight.h"
#include "platform/widgets/TypedText.h"
#include "shell/PendingRowsQuestion.h"

namespace documents {

using platform::Prompt;

DocumentWindow::DocumentWindow(const shell::ProgramValues& values, DocumentKind kind, DocumentWindowLook look,
                               Mode mode, QWidget* parent)
    : ChildWindow(parent), values_(values), mode_(mode), documents_(values.database, std::move(kind)) {
  setObjectName(look.objectName);
  setWindowTitle(look.caption);
  documents_.rows().setObjectName(look.listName);
  // In query mode the list itself is read-only as well, alongside the missing write buttons.
  documents_.setReadOnly(mode == Mode::Query);
  editors_ = new platform::CurrentRowEditors(documents_.rows(), this);

  buildQueryBar(look.barCaption.isEmpty() ? look.caption : look.barCaption);
  buildActionBar();
  buildGrid(look);
  auto* bars = new QHBoxLayout;
  bars->addWidget(QueryBar);
  bars->addStretch();
  bars->addWidget(ActionBar);
  // body_ holds the grid first; rightSide adds the editor column as its second widget when a panel
  // or detail grid is added.
  body_ = new QSplitter(this);
  static_cast<QSplitter*>(body_)->addWidget(Grid);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bars);
  layout->addWidget(body_, 1);
}

DocumentWindow::~DocumentWindow() {
  // Hiding the children on the way out moves the focus; the window must not hear of it once
  // its own part is gone.
  disconnect(qApp, nullptr, this, nullptr);
  // The grid and the editors before the rows they show: an editor losing the focus while the
  // window goes would write into rows already gone.
  delete Grid;
  delete detailGrid_;
  delete editors_;
  // Members are destroyed in reverse order, so detail_ goes before documents_. Detaching here
  // means documents_ never holds a pointer to a destroyed DetailList.
  documents_.attachDetail(nullptr);
}

void DocumentWindow::buildQueryBar(const QString& caption) {
  QueryBar = new QToolBar(this);
  QueryBar->setObjectName(QStringLiteral("QueryBar"));
  QueryBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  RefreshBtn = actionButton(QueryBar, "RefreshBtn", QStringLiteral("查询"), QStringLiteral("查询(Ctrl+R)"));
  whenTriggered(RefreshBtn, [this] { RefreshBtnClick(); });
  auto* title = new QLabel(caption, this);
  title->setObjectName(QStringLiteral("CaptionLabel"));
  QueryBar->addWidget(title);
  minDateEdit = new QLineEdit(this);
  minDateEdit->setObjectName(QStringLiteral("minDateEdit"));
  MaxDateEdit = new QLineEdit(this);
  MaxDateEdit->setObjectName(QStringLiteral("MaxDateEdit"));
  QueryBar->addWidget(minDateEdit);
  QueryBar->addWidget(new QLabel(QStringLiteral("至"), this));
  QueryBar->addWidget(MaxDateEdit);
}

void DocumentWindow::buildActionBar() {
  ActionBar = new QToolBar(this);
  ActionBar->setObjectName(QStringLiteral("ActionBar"));
  ActionBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  CloseBtn = actionButton(ActionBar, "CloseBtn", QStringLiteral("返回"), QStringLiteral("返回(Ctrl+Q)"));
  whenTriggered(CloseBtn, [this] { close(); });
  // A twin stops after 返回: StopBtn, TallyBtn, SaveBtn, DelBtn and AppendBtn stay null, and
  // UpdateEditState checks each one before use.
  if (mode_ == Mode::Query) return;
  const bool orders = documents_.kind().family == DocumentFamily::Order;
  // Orders get 终止 and no TallyBtn; every other family gets 反登帐 followed by 登帐.
  StopBtn = orders
                ? actionButton(ActionBar, "StopBtn", QStringLiteral("终止"), QStringLiteral("强行终止"))
                : actionButton(ActionBar, "StopBtn", QStringLiteral("反登帐"), QStringLiteral("反登帐处理"));
  whenTriggered(StopBtn, [this] { StopBtnClick(); });
  if (!orders) {
    TallyBtn = actionButton(ActionBar, "TallyBtn", QStringLiteral("登帐"), QStringLiteral("登帐处理"));
    whenTriggered(TallyBtn, [this] { TallyBtnClick(); });
  }
  SaveBtn = actionButton(ActionBar, "SaveBtn", QStringLiteral("保存"), QStringLiteral("保存(Ctrl+S)"));
  DelBtn = actionButton(ActionBar, "DelBtn", QStringLiteral("删除"), QStringLiteral("删除(Ctrl+D)"));
  AppendBtn = actionButton(ActionBar, "AppendBtn", QStringLiteral("添加"), QStringLiteral("添加(Ctrl+A)"));
  whenTriggered(SaveBtn, [this] { SaveBtnClick(); });
  whenTriggered(DelBtn, [this] { DelBtnClick(); });
  whenTriggered(AppendBtn, [this] { AppendBtnClick(); });
}

QAction* DocumentWindow::actionButton(QToolBar* bar, const char* name, const QString& caption,
                                      const QString& hint) {
  QAction* action = bar->addAction(caption);
  action->setObjectName(QLatin1String(name));
  action->setToolTip(hint);
  // The action bar is reached by Tab (Space or Enter presses); a click still leaves the focus
  // where it was.
  if (bar == ActionBar)
    if (QWidget* button = bar->widgetForAction(action)) button->setFocusPolicy(Qt::TabFocus);
  return action;
}

void DocumentWindow::whenTriggered(QAction* action, const std::function<void()>& act) {
  // A click on a tool button takes no focus, so the box or cell being typed in has not been
  // left: what it holds counts first, and a value refused stops the action.
  connect(action, &QAction::triggered, this, [this, action, act] {
    // pressedByKey is read before the action runs, because the action may hide the button or move
    // the focus.
    QWidget* button = ActionBar->widgetForAction(action);
    const bool pressedByKey = button && button->hasFocus();
    // TakeTypedText returning false means the typed value was refused, so the action is skipped.
    if (platform::TakeTypedText(this)) act();
    // Only a button pressed by key that is now hidden forces the focus back to the list. A clicked
    // button never had the focus.
    keepFocusInWindow(pressedByKey && !action->isVisible());
  });
}

void DocumentWindow::keepFocusInWindow(bool ownButtonHidden) {
  // An action that hides its own button, or disables the editor the focus was in, would leave
  // the focus outside the window (or on the next button, where one more Enter acts again), and
  // the window's keys dead: the list takes it.
  if (!isVisible()) return;  // closed
  // focusWidget belongs to the top-level window and may lie outside this child window, hence the
  // isAncestorOf test.
  QWidget* focused = window()->focusWidget();
  const bool usable = focused && isAncestorOf(focused) && focused->isEnabled() && focused->isVisible();
  if (ownButtonHidden || !usable) Grid->view()->setFocus(Qt::OtherFocusReason);
}

void DocumentWindow::buildGrid(const DocumentWindowLook& look) {
  Grid = new platform::DataGrid(this);
  Grid->setObjectName(look.gridName);
  Grid->setReadOnly(true);
  Grid->setTitleSort(platform::DataGrid::TitleSort::SingleColumn);
  columns_ = look.columns;
  frozenColumns_ = look.frozenColumns;
  const StateColours scheme = documents_.kind().colours;
  // The rule reads the row's State each time it is called, so the colour follows the row's current
  // value.
  Grid->setRowColourRule([this, scheme](int row) {
    return documentStateColour(scheme, documents_.rows().value(row, QStringLiteral("State")));
  });
  Grid->setLegend(documentLegend(documents_.kind()));
  auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), Grid);
  // Ctrl+F works only while the focus is in the grid or its children.
  find->setContext(Qt::WidgetWithChildrenShortcut);
  connect(find, &QShortcut::activated, this, &DocumentWindow::findInList);
}

QWidget* DocumentWindow::rightSide() {
  // Built once, by whichever of setEditorPanel or addDetailGrid comes first. The splitter then
  // gives the list two parts of the width and the right side three.
  if (right_) return right_;
  right_ = new QWidget(this);
  auto* layout = new QVBoxLayout(right_);
  layout->setContentsMargins(0, 0, 0, 0);
  static_cast<QSplitter*>(body_)->addWidget(right_);
  static_cast<QSplitter*>(body_)->setStretchFactor(0, 2);
  static_cast<QSplitter*>(body_)->setStretchFactor(1, 3);
  return right_;
}

void DocumentWindow::setEditorPanel(QWidget* panel) {
  // On a small screen (1024x768) the editors scroll rather than squeeze into each other.
  panelArea_ = new QScrollArea(this);
  panelArea_->setObjectName(QStringLiteral("EditorScrollArea"));
  panelArea_->setWidgetResizable(true);
  panelArea_->setFrameShape(QFrame::NoFrame);
  panelArea_->setWidget(panel);
  // Inserted at index 0, so the panel sits above a detail grid even if that was added earlier. It
  // gets stretch 3 against the detail's 2.
  static_cast<QVBoxLayout*>(rightSide()->layout())->insertWidget(0, panelArea_, 3);
  // focusChanged is application-wide; the destructor disconnects every qApp connection before the
  // children go.
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* focused) { keepFocusedEditorInView(focused); });
  if (mode_ == Mode::Query) showEditorsReadOnly(panel);
}

// Enter moves the focus without the scroll area knowing, so the area follows the focus itself.
void DocumentWindow::keepFocusedEditorInView(QWidget* focused) {
  if (focused && panelArea_ && panelArea_->widget() && panelArea_->widget()->isAncestorOf(focused))
    panelArea_->ensureWidgetVisible(focused);
}

platform::DataGrid* DocumentWindow::addDetailGrid(const DetailKind& kind, const QString& gridName,
                                                  const QList<platform::GridColumn>& columns,
                                                  int frozenColumns, const QString& title) {
  detail_ = std::make_unique<DetailList>(values_.database, kind);
  documents_.attachDetail(detail_.get());
  detailBox_ = title.isEmpty() ? new QWidget(this) : new QGroupBox(title, this);
  auto* boxLayout = new QVBoxLayout(detailBox_);
  if (title.isEmpty()) boxLayout->setContentsMargins(0, 0, 0, 0);
  auto* grid = new platform::DataGrid(detailBox_);
  detailGrid_ = grid;
  grid->setObjectName(gridName);
  grid->setReadOnly(true);
  grid->setTitleSort(platform::DataGrid::TitleSort::SingleColumn);
  // The detail grid shows detail_'s rows, which stay alive as long as detail_ holds them.
  grid->setModel(&detail_->rows());
  grid->setColumns(columns);
  grid->setFrozenColumnCount(frozenColumns);
  // Five rows in sight at the least, also on a screen 768 high: the editors above scroll.
  platform::RowsInSight::keep(grid->view(), 5);
  boxLayout->addWidget(grid, 1);
  static_cast<QVBoxLayout*>(rightSide()->layout())->addWidget(detailBox_, 2);
  return grid;
}

QWidget* DocumentWindow::firstEditor() const {
  QWidget* panel = panelArea_ ? panelArea_->widget() : nullptr;
  if (!panel) return nullptr;
  // Walks the focus chain from the panel round to itself, so editors are tried in DocumentPanel's
  // creation order. The first Tab-reachable, enabled and visible descendant wins, which skips
  // Shown editors that only take click focus.
  for (QWidget* next = panel->nextInFocusChain(); next && next != panel; next = next->nextInFocusChain())
    if (panel->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
        next->isVisibleTo(panel))
      return next;
  return nullptr;
}

void DocumentWindow::FormShow() {
  const QDate today = platform::workstationToday();
  // One calendar month back, the day clamped to the end of a shorter month.
  const QDate from = today.addMonths(-1);
  // For example, 31 March gives the last day of February.
  minDateEdit->setText(platform::dateText(from));
  MaxDateEdit->setText(platform::dateText(today));
  // A failed open is reported inside openList, and the window still goes on to show.
  openList(from, today);
  Grid->setModel(&documents_.rows());
  Grid->setColumns(columns_);
  Grid->setFrozenColumnCount(frozenColumns_);
  keepLeadingColumnsInSight();
  installKeys();
  // A twin needs no edit-state updates and no Enter navigation.
  if (mode_ == Mode::Query) return;
  connect(&documents_.rows(), &platform::DataSetModel::currentRowChanged, this,
          &DocumentWindow::UpdateEditState);
  connect(&documents_.rows(), &QAbstractItemModel::modelReset, this, &DocumentWindow::UpdateEditState);
  // The editors load the current row before the first UpdateEditState enables or disables them.
  editors_->refresh();
  UpdateEditState();
  platform::EnterMovesFocus::install(this);
}

void DocumentWindow::keepLeadingColumnsInSight() {
  // Beside the editors the list keeps its first three columns in sight, at 1024 wide too.
  QTableView* view = Grid->view();
  // Allows for the frame on both sides and a vertical scroll bar, then adds the widths of up to
  // three columns, or of all columns when there are fewer.
  int width = 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
  for (int position = 0; position < std::min(3, Grid->columnCount()); ++position)
    width += Grid->columnWidth(position);
  Grid->setMinimumWidth(width);
  // Non-collapsible children stop the splitter from dragging the list below this minimum width.
  static_cast<QSplitter*>(body_)->setChildrenCollapsible(false);
}

void DocumentWindow::installKeys() {
  QHash<int, std::function<void()>> keys = {{Qt::Key_R, [this] { RefreshBtnClick(); }}};
  if (mode_ == Mode::Editing) {
    keys.insert(Qt::Key_S, [this] { SaveBtnClick(); });
    keys.insert(Qt::Key_D, [this] { DelBtnClick(); });
    keys.insert(Qt::Key_A, [this] { AppendBtnClick(); });
  }
  for (std::function<void()>& act : keys)
    act = [this, act] {
      act();
      keepFocusInWindow(false);
    };
  // Ctrl+Q is added after the wrapping, so closing skips the focus check.
  keys.insert(Qt::Key_Q, [this] { close(); });
  platform::CtrlLetterKeys::install(this, std::move(keys));
}

// Only DbError is caught. A false return makes RefreshBtnClick skip UpdateEditState.
bool DocumentWindow::openList(const QDate& from, const QDate& to) {
  try {
    documents_.open(from, to);
    return true;
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
    return false;
  }
}

void DocumentWindow::UpdateEditState() {
  const DocumentEditorState state = editorState();
  editors_->setEnabled(state.editorsEnabled);
  if (StopBtn) StopBtn->setVisible(state.stopVisible);
  // Tally, Save and Delete share one visibility, and null actions are skipped. AppendBtn is never
  // hidden here.
  for (QAction* action : {TallyBtn, SaveBtn, DelBtn})
    if (action) action->setVisible(state.writeActionsVisible);
}

bool DocumentWindow::askYesNo(const QString& question) {
  return Prompt::askYesNo(question, QStringLiteral("提示信息"), this);
}

bool DocumentWindow::hasUnsavedRows() const {
  // A twin holds nothing pending, so 查询 and closing ask no question.
  if (mode_ == Mode::Query) return false;
  // What is typed into the focused editor counts as well.
  editors_->commitEdits();
  return documents_.hasPendingChanges();
}

bool DocumentWindow::saveRows() {
  if (mode_ == Mode::Query) return true;
  editors_->commitEdits();
  // A failed save has three outcomes. If the outcome is unknown, the whole list is read again as
  // stored. If another change conflicts, only the changed documents are read again. Any other
  // failure is only reported, and the pending changes stay.
  if (!documents_.save()) {
    if (documents_.saveOutcomeUnknown()) {
      Prompt::message(documents_.lastError(), this);
      readListAgain();
    } else if (documents_.savedOverChangeElsewhere()) {
      Prompt::message(DocumentList::changedElsewhereMessage(), this);
      readChangedAgain();
    } else {
      Prompt::message(documents_.failureText(DocumentList::saveFailure()), this);
    }
    return false;
  }
  return true;
}

void DocumentWindow::readListAgain() {
  readWith(&DocumentList::readAgain);
}

void DocumentWindow::readChangedAgain() {
  readWith(&DocumentList::readChangedAgain);
}

// Takes a DocumentList member pointer so both re-reads share error reporting. UpdateEditState runs
// even after a failed read, so the buttons match whatever rows remain.
void DocumentWindow::readWith(void (DocumentList::*read)()) {
  try {
    (documents_.*read)();
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  if (mode_ == Mode::Editing) UpdateEditState();
}

void DocumentWindow::RefreshBtnClick() {
  // Both dates are checked before the pending-rows question, so a mistyped date never leads to a
  // save.
  const QDate from = platform::parseTypedDate(minDateEdit->text());
  if (!from.isValid()) {
    Prompt::message(QStringLiteral("起始日期格式错误"), this);
    return;
  }
  const QDate to = platform::parseTypedDate(MaxDateEdit->text());
  if (!to.isValid()) {
    Prompt::message(QStringLiteral("终止日期格式错误"), this);
    return;
  }
  // When MayCloseWithPendingRows returns false, the list is not reopened and the pending changes
  // stay.
  if (!shell::MayCloseWithPendingRows(this, hasUnsavedRows(), [this] { return saveRows(); })) return;
  if (openList(from, to) && mode_ == Mode::Editing) UpdateEditState();
}

void DocumentWindow::AppendBtnClick() {
  // With no list open, for example after a failed first open, there is nothing to append to.
  if (!documents_.isOpen()) return;
  editors_->commitEdits();
  int row = -1;
  try {
    row = documents_.append(platform::workstationToday(), values_.OperatorName);
    // A negative row with an empty lastError is refused silently; only a non-empty text is shown.
    if (row < 0 && !documents_.lastError().isEmpty()) Prompt::message(documents_.lastError(), this);
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  UpdateEditState();
  // The operator goes on typing the new document at its first editor.
  if (row >= 0)
    if (QWidget* first = firstEditor()) first->setFocus(Qt::OtherFocusReason);
}

void DocumentWindow::DelBtnClick() {
  editors_->commitEdits();
  try {
    // Removal outcomes other than Refused and ChangedElsewhere need no message.
    switch (documents_.removeCurrent()) {
      case DocumentList::Removal::Refused:
        Prompt::message(documents_.lastError(), this);
        break;
      case DocumentList::Removal::ChangedElsewhere:
        Prompt::message(DocumentList::changedElsewhereMessage(), this);
        readChangedAgain();
        break;
      default:
        break;
    }
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  UpdateEditState();
}

void DocumentWindow::takeIntoCurrent(const QVariantHash& values) {
  const int row = documents_.currentRow();
  // Checks the list's own editorState, not the virtual editorState a window may override. Nothing
  // is taken without a current row or with its editors closed.
  if (row < 0 || !documents_.editorState().editorsEnabled) return;
  for (auto value = values.cbegin(); value != values.cend(); ++value)
    if (!documents_.rows().setValue(row, value.key(), value.value())) {
      Prompt::message(documents_.rows().lastError(), this);
      return;
    }
}

void DocumentWindow::StopBtnClick() {
  // Orders terminate the current document in the list, pending until 保存. Vouchers unpost only when
  // a VoucherPosting was set; otherwise the button does nothing.
  if (documents_.kind().family == DocumentFamily::Order) {
    documents_.terminateCurrent();
    UpdateEditState();
  } else if (posting_) {
    showPostingResult(documents_.unpost(*posting_));
  }
}

void DocumentWindow::TallyBtnClick() {
  // Without setVoucherPosting, 登帐 does nothing.
  if (posting_) showPostingResult(documents_.post(*posting_, this));
}

void DocumentWindow::findInList() {
  // An empty list opens no find dialog.
  if (documents_.rows().rowCount() == 0) return;
  common::TLookupForm::Execute(this, &documents_.rows(), common::LookupCursor::of(Grid->view()));
}

void DocumentWindow::showPostingResult(const DocumentList::PostingResult& result) {
  if (!result.message.isEmpty()) Prompt::message(result.message, this);
  // changedElsewhere takes precedence over readAgain, so only the changed documents are read
  // again.
  if (result.changedElsewhere)
    readChangedAgain();
  else if (result.readAgain)
    readListAgain();
  UpdateEditState();
}

}  // namespace documents
