/*
 * Dialog that edits which Chinese-titled columns of a DataGrid show and whether its filter row is
 * on. LoadColumns copies the grid's state into a checkbox and a two-column table. It records each
 * table row's grid position in positions_. Execute runs the dialog modally and, only when
 * Confirmed is 1, calls applyTo, which writes the checks back by those positions. On 放弃 or Escape
 * the grid is left untouched.
 */
#include "archivetools/columns/TDALISTShowSZForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/TextRoutines.h"
#include "platform/grid/DataGrid.h"
#include "platform/widgets/ButtonRow.h"

namespace archivetools {

TDALISTShowSZForm::TDALISTShowSZForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("设置数据列表的显示属性"));
  // The operator leaves through the buttons only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  xsCheckBox = new QCheckBox(QStringLiteral("是否开启列表的筛选功能"), this);
  ListDBGridEh = new QTableWidget(0, 2, this);
  ListDBGridEh->setHorizontalHeaderLabels({QStringLiteral("数据列名称"), QStringLiteral("是否显示")});
  // Nothing is typed in; the second column is toggled through its check state alone.
  ListDBGridEh->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListDBGridEh->setSelectionMode(QAbstractItemView::SingleSelection);
  ListDBGridEh->verticalHeader()->hide();
  ListDBGridEh->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  OKBtn = new QPushButton(QStringLiteral("确认"), this);
  // Ctrl+O confirms and Ctrl+Q gives up, next to the buttons.
  OKBtn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  CencelBtn = new QPushButton(QStringLiteral("放弃"), this);
  CencelBtn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  QHBoxLayout* buttons = platform::rightAlignedButtons({OKBtn, CencelBtn});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(xsCheckBox);
  layout->addWidget(ListDBGridEh, 1);
  layout->addLayout(buttons);
  resize(360, 420);

  connect(OKBtn, &QPushButton::clicked, this, [this] {
    // Set before accept so Execute can read it after exec returns.
    Confirmed = 1;
    accept();
  });
  connect(CencelBtn, &QPushButton::clicked, this, [this] {
    Confirmed = 0;
    reject();
  });
}

void TDALISTShowSZForm::LoadColumns(const platform::DataGrid& grid) {
  xsCheckBox->setChecked(grid.filterRowVisible());
  ListDBGridEh->setRowCount(0);
  positions_.clear();
  for (int position = 0; position < grid.columnCount(); ++position) {
    const QString title = grid.columnTitle(position);
    // Columns without a double-byte title get no row and keep their visibility when the settings
    // are applied.
    if (!common::HasDoubleByteChars(title)) continue;
    const int row = ListDBGridEh->rowCount();
    ListDBGridEh->insertRow(row);
    ListDBGridEh->setItem(row, 0, new QTableWidgetItem(title));
    auto* shown = new QTableWidgetItem;
    // Checkable but not editable, so only the check state changes.
    shown->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    shown->setCheckState(grid.isColumnVisible(position) ? Qt::Checked : Qt::Unchecked);
    ListDBGridEh->setItem(row, 1, shown);
    // positions_[row] is the grid position of table row row: with columns "ID", "名称", "日期", rows 0
    // and 1 map to positions 1 and 2.
    positions_.append(position);
  }
  // Starts on the first row's check cell when any row exists.
  if (ListDBGridEh->rowCount() > 0) ListDBGridEh->setCurrentCell(0, 1);
}

void TDALISTShowSZForm::applyTo(platform::DataGrid& grid) const {
  grid.setFilterRowVisible(xsCheckBox->isChecked());
  // Rows are only added in LoadColumns, so the table and positions_ have the same length and
  // item(row, 1) exists.
  for (int row = 0; row < positions_.size(); ++row)
    grid.setColumnVisible(positions_.at(row), ListDBGridEh->item(row, 1)->checkState() == Qt::Checked);
}

bool TDALISTShowSZForm::Execute(platform::DataGrid& grid, QWidget* parent) {
  TDALISTShowSZForm form(parent);
  form.LoadColumns(grid);
  form.exec();
  // exec's result is ignored; Escape rejects without setting Confirmed, which stays 0 and returns
  // false.
  if (form.Confirmed != 1) return false;
  form.applyTo(grid);
  return true;
}

}  // namespace archivetools
