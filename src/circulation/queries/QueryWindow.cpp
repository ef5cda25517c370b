/*
 * Gives each query window a caption bar: a bold title, then a spacer that pushes the commands to
 * the right, with 返回 kept last. Subclasses build grids with gridOver() and box panels with
 * boxesOver(), hand the result to setBody(), and call showCurrentRow() when a list's row moves.
 * Every box made by any boxesOver() call is refilled from that one list. run() turns a DbError
 * into a message to the operator.
 */
#include "circulation/queries/QueryWindow.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "circulation/queries/QueryList.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"

namespace circulation {

QueryWindow::QueryWindow(const QString& objectName, const QString& caption, QWidget* parent)
    : ChildWindow(parent), toolBar_(new QToolBar(this)) {
  setObjectName(objectName);
  setWindowTitle(caption);
  toolBar_->setObjectName(QStringLiteral("ToolBar"));
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* title = new QLabel(caption, toolBar_);
  title->setObjectName(QStringLiteral("TitleLabel"));
  QFont big = title->font();
  big.setBold(true);
  // The title is four points larger than the default font.
  big.setPointSize(big.pointSize() + 4);
  title->setFont(big);
  toolBar_->addWidget(title);
  auto* spacer = new QWidget(toolBar_);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  toolBar_->addWidget(spacer);
  CloseBtn = addCommand("CloseBtn", QStringLiteral("返回"), QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(CloseBtn, &QAction::triggered, this, &QWidget::close);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 4);
  layout->addWidget(toolBar_);
}

QAction* QueryWindow::addCommand(const char* name, const QString& caption, const QKeySequence& key) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QLatin1String(name));
  action->setShortcut(key);
  // The shortcut fires only while focus is inside this window, so several open query windows can
  // use the same keys.
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(action);
  const QList<QAction*> actions = toolBar_->actions();
  // Inserting before CloseBtn keeps 返回 rightmost; while CloseBtn is not in the bar, the action
  // goes at the end.
  toolBar_->insertAction(actions.contains(CloseBtn) ? CloseBtn : nullptr, action);
  return action;
}

void QueryWindow::setBody(QWidget* body) {
  // The constructor installed a QVBoxLayout; stretch 1 lets the body fill the space under the
  // caption bar.
  static_cast<QVBoxLayout*>(layout())->addWidget(body, 1);
}

platform::DataGrid* QueryWindow::gridOver(QueryList& list, const char* name, int frozenColumns) {
  auto* grid = new platform::DataGrid;
  grid->setObjectName(QLatin1String(name));
  grid->setModel(list.model());
  QList<platform::GridColumn> columns;
  // The grid's columns follow the listing's order; sortField lets a computed column sort by the
  // field it is computed from.
  for (const QueryColumn& column : list.listing().columns)
    columns.append(platform::GridColumn{.field = column.field,
                                        .title = column.title,
                                        .displayFormat = column.displayFormat,
                                        .sortField = column.sortField});
  grid->setColumns(columns);
  grid->setFrozenColumnCount(frozenColumns);
  grid->setReadOnly(true);
  grid->setTitleSort(platform::DataGrid::TitleSort::SingleColumn);
  return grid;
}

QWidget* QueryWindow::boxesOver(const QList<std::pair<QString, QString>>& captionsAndFields,
                                const char* title) {
  auto* panel = new QWidget;
  panel->setObjectName(QLatin1String(title));
  auto* form = new QGridLayout(panel);
  int slot = 0;
  for (const auto& [caption, field] : captionsAndFields) {
    auto* box = new QLineEdit;
    box->setObjectName(field + QStringLiteral("Edit"));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    auto* label = new QLabel(caption);
    label->setBuddy(box);
    // Slot n goes to row n/2; even slots use grid columns 0 and 1, odd slots use columns 2 and 3.
    // For example, slot 5 puts its label at row 2, column 2 and its box at row 2, column 3.
    form->addWidget(label, slot / 2, (slot % 2) * 2, Qt::AlignRight);
    form->addWidget(box, slot / 2, (slot % 2) * 2 + 1);
    // The box is kept for the whole window, so showCurrentRow() fills the boxes of every panel
    // made so far.
    boxes_.append({field, box});
    ++slot;
  }
  // Only the two box columns stretch, so the labels keep their own width.
  form->setColumnStretch(1, 1);
  form->setColumnStretch(3, 1);
  return panel;
}

void QueryWindow::showCurrentRow(const QueryList& list) {
  const platform::BatchTable& model = *list.model();
  const int row = model.currentRow();
  for (const auto& [field, box] : boxes_) {
    const int column = model.columnOf(field);
    // With no current row, or a field the list lacks, the box is emptied; displayText applies the
    // column's format.
    box->setText(row < 0 || column < 0 ? QString() : model.displayText(row, column));
    // Puts the start of a long value in view.
    box->setCursorPosition(0);
  }
}

void QueryWindow::run(const std::function<void()>& action) {
  try {
    action();
  } catch (const db::DbError& error) {
    platform::Prompt::message(error.text(), this);
  }
}

}  // namespace circulation
