#include "circulation/pickers/PickerForm.h"

#include <QAction>
#include <QKeyEvent>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/lookup/TLookupForm.h"
#include "platform/WaitCursor.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ScreenFit.h"

namespace circulation {

PickerLook::RowColour PickerLook::alternateRows() {
  return [](const PickerList&, int row) { return row % 2 == 1 ? QColor(255, 251, 240) : QColor(Qt::white); };
}

PickerForm::PickerForm(const db::Database& database, PickerListing listing, PickerLook look, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      list_(database, std::move(listing)),
      grid_(new platform::DataGrid(this)) {
  setObjectName(look.objectName);
  setWindowTitle(look.caption);
  setModal(true);
  resize(800, 520);

  auto* toolBar = new QToolBar(this);
  toolBar->setObjectName(QStringLiteral("ToolBar"));
  toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  LookupBtn = toolButton("LookupBtn", QStringLiteral("查找"), {});
  OkBtn = toolButton("OkBtn", QStringLiteral("确认"), QKeySequence(Qt::CTRL | Qt::Key_O));
  CloseBtn = toolButton("CloseBtn", QStringLiteral("放弃"), QKeySequence(Qt::CTRL | Qt::Key_Q));
  toolBar->addActions({LookupBtn, OkBtn, CloseBtn});
  connect(LookupBtn, &QAction::triggered, this, &PickerForm::LookupBtnClick);
  connect(OkBtn, &QAction::triggered, this, &PickerForm::OkBtnClick);
  connect(CloseBtn, &QAction::triggered, this, &PickerForm::CencelBtnClick);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolBar);
  layout->addWidget(grid_, 1);
  buildGrid(look);
  // A double-click on a row takes it, as "确认" does.
  connect(grid_, &platform::DataGrid::rowDoubleClicked, this, &PickerForm::OkBtnClick);
  // The rest of the rows follow the first ones; a failure on the way leaves the list unread,
  // and it is read again when next shown.
  connect(list_.model(), &platform::BatchTable::readFailed, this, &PickerForm::readFailed,
          Qt::QueuedConnection);

  FormCreate();
}

QAction* PickerForm::toolButton(const char* name, const QString& caption, const QKeySequence& key) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QLatin1String(name));
  action->setShortcut(key);
  return action;
}

void PickerForm::buildGrid(const PickerLook& look) {
  grid_->setObjectName(look.gridName);
  grid_->setModel(list_.model());
  QList<platform::GridColumn> columns;
  for (const PickerColumn& column : list_.listing().columns)
    columns.append(platform::GridColumn{.field = column.field,
                                        .title = column.title,
                                        .alignment = column.alignment,
                                        .displayFormat = column.displayFormat,
                                        .sortField = column.sortField});
  grid_->setColumns(columns);
  grid_->setFrozenColumnCount(look.frozenColumns);
  grid_->setReadOnly(true);
  grid_->setTitleSort(platform::DataGrid::TitleSort::SingleColumn);
  if (look.rowColour)
    grid_->setRowColourRule([this, colour = look.rowColour](int row) { return colour(list_, row); });
  grid_->setLegend(look.legend);
}

void PickerForm::FormCreate() {
  try {
    // The list is read once; on a large library its first rows take a moment.
    const platform::WaitCursor busy;
    list_.open();
  } catch (const db::DbError& error) {
    platform::Prompt::message(error.text(), this);
  }
}

void PickerForm::FormShow() {
  Chosen = 0;
  // A list that could not be read when the picker was made is tried again rather than left
  // empty until the program restarts; a list once read is never read again.
  if (!list_.isOpen()) FormCreate();
}

void PickerForm::showEvent(QShowEvent* event) {
  FormShow();
  if (!placed_) {
    placed_ = true;
    platform::fitToScreen(*this);
    if (QScreen* shown = screen()) move(shown->availableGeometry().center() - rect().center());
  }
  QDialog::showEvent(event);
  // The keys work the list at once, also when a key in the caller's box opened the picker.
  grid_->view()->setFocus(Qt::ActiveWindowFocusReason);
}

void PickerForm::keyPressEvent(QKeyEvent* event) {
  // The list passes Enter on to the dialog, which has no default button to press.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !(event->modifiers() & ~Qt::KeypadModifier)) {
    OkBtnClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

void PickerForm::OkBtnClick() {
  Chosen = 1;
  accept();
}

void PickerForm::CencelBtnClick() {
  Chosen = 0;
  reject();
}

void PickerForm::readFailed(const QString& message) {
  if (isVisible()) platform::Prompt::message(message, this);
}

void PickerForm::LookupBtnClick() {
  {
    // The find searches every row.
    const platform::WaitCursor busy;
    list_.model()->readRemainingRows();
  }
  common::TLookupForm::Execute(this, list_.model(), common::LookupCursor::of(grid_->view()));
}

}  // namespace circulation
