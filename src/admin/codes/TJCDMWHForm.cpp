/*
 * Dialog editing the basic code lists: a read-only category grid and a value grid bound to one
 * BasicCodeLists. Each toolbar action first posts the cell being edited, then acts on the lists
 * and refreshes whether the value grid takes input. Saving reports conflicts or failures through
 * the shell helpers. Closing by any route goes through reject(), which first asks about pending
 * values.
 */
#include "admin/codes/TJCDMWHForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/CtrlLetterKeys.h"
#include "platform/widgets/TypedText.h"
#include "shell/PendingRowsQuestion.h"
#include "shell/ProgramValues.h"
#include "shell/SaveFailure.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace admin {

using platform::DataGrid;
using platform::GridColumn;
using platform::Prompt;

TJCDMWHForm::TJCDMWHForm(const db::Database& database, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      lists_(database) {
  dmmcDBGridEh = new DataGrid(this);
  dmdzbDBGridEh = new DataGrid(this);
  setObjectName(QStringLiteral("JCDMWHForm"));
  setWindowTitle(QStringLiteral("基础代码维护"));
  setModal(true);
  resize(600, 480);
  dmmcDBGridEh->setObjectName(QStringLiteral("dmmcDBGridEh"));
  dmdzbDBGridEh->setObjectName(QStringLiteral("dmdzbDBGridEh"));
  dmmcDBGridEh->setTitleSort(DataGrid::TitleSort::None);
  dmdzbDBGridEh->setTitleSort(DataGrid::TitleSort::None);
  // Categories are only chosen here, never edited.
  dmmcDBGridEh->setReadOnly(true);

  AppendBtn = button(QStringLiteral("AppendBtn"), QStringLiteral("增加"), QStringLiteral("Ctrl+A"));
  DelBtn = button(QStringLiteral("DelBtn"), QStringLiteral("删除"), QStringLiteral("Ctrl+D"));
  SaveBtn = button(QStringLiteral("SaveBtn"), QStringLiteral("保存"), QStringLiteral("Ctrl+S"));
  CloseBtn = button(QStringLiteral("CloseBtn"), QStringLiteral("返回"), QStringLiteral("Ctrl+Q"));
  auto* toolbar = new QHBoxLayout;
  toolbar->addStretch();
  // Auto default is off, so Enter pressed in a cell does not press a button.
  for (QPushButton* b : {AppendBtn, DelBtn, SaveBtn, CloseBtn}) toolbar->addWidget(b);
  auto* grids = new QHBoxLayout;
  grids->addWidget(dmmcDBGridEh, 1);
  grids->addWidget(dmdzbDBGridEh, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(toolbar);
  layout->addLayout(grids, 1);

  connect(AppendBtn, &QPushButton::clicked, this, &TJCDMWHForm::AppendBtnClick);
  connect(DelBtn, &QPushButton::clicked, this, &TJCDMWHForm::DelBtnClick);
  connect(SaveBtn, &QPushButton::clicked, this, &TJCDMWHForm::SaveBtnClick);
  connect(CloseBtn, &QPushButton::clicked, this, &TJCDMWHForm::CloseBtnClick);
  // The toolbar's keys act wherever the focus is, a cell being typed in too.
  platform::CtrlLetterKeys::install(this, {{Qt::Key_A, [this] { AppendBtnClick(); }},
                                           {Qt::Key_D, [this] { DelBtnClick(); }},
                                           {Qt::Key_S, [this] { SaveBtnClick(); }},
                                           {Qt::Key_Q, [this] { CloseBtnClick(); }}});
  // Runs after the grids and buttons exist, because it binds models to the grids.
  FormCreate();
}

QPushButton* TJCDMWHForm::button(const QString& name, const QString& caption, const QString& key) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(name);
  b->setShortcut(QKeySequence(key));
  b->setAutoDefault(false);
  return b;
}

void TJCDMWHForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerDialog(
      QStringLiteral("M_JCDMWH"),
      [](QWidget* owner, shell::ProgramValues& values) { return new TJCDMWHForm(values.database, owner); });
}

void TJCDMWHForm::FormCreate() {
  try {
    lists_.open();
  } catch (const db::DbError& error) {
    // A failed read is reported, but the grids are still bound so that the dialog opens.
    Prompt::message(error.text(), this);
  }
  dmmcDBGridEh->setModel(&lists_.categories());
  dmmcDBGridEh->setColumns(
      {GridColumn{.field = QStringLiteral("Name"), .title = QStringLiteral("代码分类")}});
  dmdzbDBGridEh->setModel(&lists_.values());
  dmdzbDBGridEh->setColumns({GridColumn{.field = QStringLiteral("CODE"), .title = QStringLiteral("编号")},
                             GridColumn{.field = QStringLiteral("Name"), .title = QStringLiteral("名称")}});
  // Connected after the lists' own connection, so the row count checked is that of the newly shown
  // category.
  connect(&lists_.categories(), &platform::DataSetModel::currentRowChanged, this,
          &TJCDMWHForm::takeInputWhileValuesShow);
  takeInputWhileValuesShow();
}

void TJCDMWHForm::takeInputWhileValuesShow() {
  // An empty category's grid takes no typing: a value must first be added with 增加.
  dmdzbDBGridEh->setReadOnly(lists_.values().rowCount() == 0);
}

void TJCDMWHForm::AppendBtnClick() {
  // A cell that cannot be posted, no category, or a row that cannot be added stops here, with
  // nothing added.
  if (!dmdzbDBGridEh->postOpenEditor() || lists_.append() < 0) return;
  // The new row may be the category's first, so input is turned on again.
  takeInputWhileValuesShow();
  // The position is proposed: typing begins with the name.
  dmdzbDBGridEh->typeInCurrentRow(QStringLiteral("Name"));
}

void TJCDMWHForm::DelBtnClick() {
  // The cell's typing is posted first, so the row deleted is the one that is really current.
  if (!dmdzbDBGridEh->postOpenEditor()) return;
  lists_.removeCurrent();
  // Deleting the last value of a category makes the grid read-only again.
  takeInputWhileValuesShow();
}

// Returns whether everything was written, which lets reject() use it as the save in its question.
bool TJCDMWHForm::SaveBtnClick() {
  if (!dmdzbDBGridEh->postOpenEditor()) return false;
  QString error;
  if (lists_.save(&error)) return true;
  // A change made elsewhere to the CODE column is reported on its own; any other failure gets the
  // general message, along with whether the outcome is unknown and a reload of the values.
  if (!shell::SayChangedElsewhere(this, {{&lists_.values(), QStringLiteral("CODE")}}))
    shell::SaySaveFailed(this, lists_.values().saveOutcomeUnknown(), error, [this] { lists_.reload(); });
  // A reload may have changed how many values show.
  takeInputWhileValuesShow();
  return false;
}

void TJCDMWHForm::CloseBtnClick() {
  // What is still being typed counts as a change to save or discard.
  if (dmdzbDBGridEh->postOpenEditor()) close();
}

void TJCDMWHForm::reject() {
  // Text still being typed in a cell must be taken first; if it cannot be taken, the dialog stays
  // open.
  if (!platform::TakeTypedText(this)) return;
  // With pending values the operator is asked, and the answer that saves runs SaveBtnClick; the
  // dialog closes only when that says yes.
  if (shell::MayCloseWithPendingRows(this, lists_.hasPendingChanges(), [this] { return SaveBtnClick(); }))
    QDialog::reject();
}

void TJCDMWHForm::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    // Centred on its screen only on the first show.
    if (QScreen* shown = screen()) move(shown->availableGeometry().center() - rect().center());
  }
  QDialog::showEvent(event);
}

}  // namespace admin
