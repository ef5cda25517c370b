/*
 * The toolbar and grid shared by the reference-list windows. Buttons, Ctrl-letter keys and,
 * optionally, Ctrl+F all lead to the same slots. Each slot first posts whatever is being typed in
 * a cell and stops if that is refused. After any change to the row count, the grid is made
 * read-only while the list is empty. save() shows failures itself and reloads the rows when the
 * commit's outcome is unknown.
 */
#include "admin/reflists/ReferenceListEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "admin/reflists/ReferenceList.h"
#include "common/lookup/TLookupForm.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/CtrlLetterKeys.h"
#include "shell/SaveFailure.h"

namespace admin {

using platform::DataGrid;
using platform::Prompt;

ReferenceListEditor::ReferenceListEditor(ReferenceList& list, const ReferenceListLook& look, QWidget* parent)
    : QWidget(parent), list_(list), grid_(new DataGrid(this)) {
  // Each button carries its own shortcut, and the same letters are installed again below for when
  // the focus is in the grid.
  AppendBtn = button(QStringLiteral("AppendBtn"), look.appendCaption, QKeySequence(QStringLiteral("Ctrl+A")));
  DelBtn = button(QStringLiteral("DelBtn"), QStringLiteral("删除"), QKeySequence(QStringLiteral("Ctrl+D")));
  SaveBtn = button(QStringLiteral("SaveBtn"), QStringLiteral("保存"), QKeySequence(QStringLiteral("Ctrl+S")));
  CloseBtn =
      button(QStringLiteral("CloseBtn"), QStringLiteral("返回"), QKeySequence(QStringLiteral("Ctrl+Q")));

  auto* toolbar = new QHBoxLayout;
  if (!look.title.isEmpty()) {
    auto* title = new QLabel(look.title, this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    title->setFont(big);
    toolbar->addWidget(title);
  }
  toolbar->addStretch();
  for (QPushButton* b : {AppendBtn, DelBtn, SaveBtn, CloseBtn}) toolbar->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(toolbar);
  layout->addWidget(grid_, 1);

  connect(AppendBtn, &QPushButton::clicked, this, &ReferenceListEditor::AppendBtnClick);
  connect(DelBtn, &QPushButton::clicked, this, &ReferenceListEditor::DelBtnClick);
  connect(SaveBtn, &QPushButton::clicked, this, &ReferenceListEditor::save);
  connect(CloseBtn, &QPushButton::clicked, this, &ReferenceListEditor::CloseBtnClick);
  // The toolbar's keys act wherever the focus is: the grid would take Ctrl+A as "select all".
  platform::CtrlLetterKeys::install(this, {{Qt::Key_A, [this] { AppendBtnClick(); }},
                                           {Qt::Key_D, [this] { DelBtnClick(); }},
                                           {Qt::Key_S, [this] { save(); }},
                                           {Qt::Key_Q, [this] { CloseBtnClick(); }}});
  if (look.sortsAndFinds) {
    // WidgetWithChildrenShortcut limits Ctrl+F to this editor and its children, so another
    // window's find key does not reach it.
    auto* find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &ReferenceListEditor::LookupBtnClick);
  }
  buildGrid(look);
}

QPushButton* ReferenceListEditor::button(const QString& name, const QString& caption,
                                         const QKeySequence& key) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(name);
  b->setShortcut(key);
  // In a dialog Enter would press the button last pressed: Enter after a cell adds nothing.
  b->setAutoDefault(false);
  return b;
}

void ReferenceListEditor::buildGrid(const ReferenceListLook& look) {
  grid_->setObjectName(look.gridName);
  // Without sorting and finding, clicking a title does nothing.
  grid_->setTitleSort(look.sortsAndFinds ? DataGrid::TitleSort::SingleColumn : DataGrid::TitleSort::None);
}

void ReferenceListEditor::FormCreate() {
  try {
    // On a read failure the message is shown, and the grid below still gets its model and columns
    // over the empty list.
    list_.open();
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  grid_->setModel(&list_.rows());
  QList<platform::GridColumn> columns;
  for (const ReferenceListColumn& column : list_.kind().columns)
    columns.append(platform::GridColumn{.field = column.field, .title = column.caption});
  grid_->setColumns(columns);
  takeInputWhileRowsExist();
}

void ReferenceListEditor::takeInputWhileRowsExist() {
  // An empty list cannot take input, since there is no row to type in.
  grid_->setReadOnly(list_.rows().rowCount() == 0);
}

void ReferenceListEditor::AppendBtnClick() {
  // Typing resumes in the new row at firstTyped, which is the first column when that is empty.
  if (!grid_->postOpenEditor() || list_.append() < 0) return;
  takeInputWhileRowsExist();
  grid_->typeInCurrentRow(list_.kind().firstTyped);
}

void ReferenceListEditor::DelBtnClick() {
  if (!grid_->postOpenEditor()) return;
  list_.removeCurrent();
  takeInputWhileRowsExist();
}

bool ReferenceListEditor::save() {
  if (!grid_->postOpenEditor()) return false;
  QString error;
  if (list_.save(&error)) return true;
  // The first column's field, or empty when the kind has none, names the rows in the
  // changed-elsewhere message.
  const QString nameField = list_.kind().columns.isEmpty() ? QString() : list_.kind().columns.first().field;
  // When SayChangedElsewhere does not handle the failure, the general save-failed message follows,
  // with the reload offered when the commit's outcome is unknown.
  if (!shell::SayChangedElsewhere(this, {{&list_.rows(), nameField}}))
    // Rows that may be stored show as the database holds them, nothing pending again.
    shell::SaySaveFailed(this, list_.rows().saveOutcomeUnknown(), error, [this] { list_.rows().reload(); });
  // A reload can change the row count, so input is allowed or refused again.
  takeInputWhileRowsExist();
  return false;
}

void ReferenceListEditor::CloseBtnClick() {
  // What is still being typed counts as a change to save or discard.
  if (grid_->postOpenEditor()) emit closeRequested();
}

void ReferenceListEditor::LookupBtnClick() {
  if (!grid_->postOpenEditor()) return;
  // The find dialog searches the list's rows and moves the grid's current cell.
  common::TLookupForm::Execute(this, &list_.rows(), common::LookupCursor::of(grid_->view()));
}

}  // namespace admin
