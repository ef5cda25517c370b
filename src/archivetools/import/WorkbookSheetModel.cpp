/*
 * Presents the importer's active sheet to a Qt view. Counts, cells and edits all go through the
 * SheetImporter held by reference, so the model keeps no copy of the data and must be reset
 * whenever the importer's sheet changes. Rows and columns reach a spare margin past the used area,
 * capped at the sheet's maximum. An edit that grows the sheet resets the model so that the margin
 * moves with it.
 */
#include "archivetools/import/WorkbookSheetModel.h"

#include "archivetools/import/SheetImporter.h"

namespace archivetools {

namespace {

// Room around the data for the operator to type into.
constexpr int kSpareRows = 20;
constexpr int kSpareColumns = 4;

}  // namespace

// Bijective base 26, so Z is followed by AA rather than A0. Column 27 gives rest 28, letter
// (28-1)%26 = 1, 'B'; then rest (28-1)/26 = 1, letter 'A'; result "AB". A negative column gives an
// empty string.
QString columnLetters(int column) {
  QString letters;
  for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26)
    letters.prepend(QLatin1Char(char('A' + (rest - 1) % 26)));
  return letters;
}

WorkbookSheetModel::WorkbookSheetModel(SheetImporter& importer, QObject* parent)
    : QAbstractTableModel(parent), importer_(importer) {}

// The data lives in the importer, so an empty reset pair is enough to make views read everything
// again.
void WorkbookSheetModel::reset() {
  beginResetModel();
  endResetModel();
}

int WorkbookSheetModel::rowCount(const QModelIndex& parent) const {
  const platform::WorkbookSheet* sheet = importer_.sheet();
  // With no sheet the view is empty; otherwise 100 used rows show as 120, never beyond
  // kMaximumRows.
  return parent.isValid() || !sheet
             ? 0
             : qMin(sheet->usedRowCount() + kSpareRows, platform::WorkbookSheet::kMaximumRows);
}

int WorkbookSheetModel::columnCount(const QModelIndex& parent) const {
  const platform::WorkbookSheet* sheet = importer_.sheet();
  return parent.isValid() || !sheet
             ? 0
             : qMin(sheet->columnCount() + kSpareColumns, platform::WorkbookSheet::kMaximumColumns);
}

QVariant WorkbookSheetModel::data(const QModelIndex& index, int role) const {
  const platform::WorkbookSheet* sheet = importer_.sheet();
  if (!sheet || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return sheet->cell(index.column(), index.row());
}

bool WorkbookSheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const QString text = value.toString();
  // Unchanged text counts as success without calling the importer or emitting a change.
  if (text == data(index, Qt::EditRole).toString()) return true;
  // The sizes before the edit are compared with those after it to tell whether the sheet grew.
  const int rows = rowCount();
  const int columns = columnCount();
  importer_.setCellText(index.column(), index.row(), text);
  // The sheet may have grown to the edited cell; keep the spare room beyond it.
  if (rowCount() != rows || columnCount() != columns)
    reset();
  else
    emit dataChanged(index, index);
  return true;
}

Qt::ItemFlags WorkbookSheetModel::flags(const QModelIndex& index) const {
  // Every cell is editable, spare ones included.
  return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant WorkbookSheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  return orientation == Qt::Horizontal ? QVariant(columnLetters(section)) : QVariant(section + 1);
}

}  // namespace archivetools
