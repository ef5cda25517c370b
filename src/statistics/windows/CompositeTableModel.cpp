/*
 * Presents a CompositeTable through a DataSetModel without ever moving its rows. shown_ holds
 * table row numbers in display order, and value and data reach the table only through it and
 * storedValue. arrangeRows rebuilds shown_ after each new table, sort-key list or filter set,
 * always between beginResetModel and endResetModel so views re-read everything. Sorting and
 * filtering compare storedValue of table rows, so they see the same values the grid displays.
 */
#include "statistics/windows/CompositeTableModel.h"

#include <algorithm>
#include <numeric>

namespace statistics {

CompositeTableModel::CompositeTableModel(QList<CompositeColumn> columns, QObject* parent)
    : platform::DataSetModel(parent), columns_(std::move(columns)) {}

void CompositeTableModel::show(CompositeTable&& table) {
  beginResetModel();
  table_ = std::move(table);
  arrangeRows();
  endResetModel();
}

int CompositeTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int CompositeTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant CompositeTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) return value(index.row(), index.column());
  // Only figure columns are right-aligned; text columns keep the view's default alignment.
  if (role == Qt::TextAlignmentRole && columns_[index.column()].figure >= 0)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant CompositeTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return columns_[section].label;
  return DataSetModel::headerData(section, orientation, role);
}

QVariant CompositeTableModel::value(int row, int column) const {
  // Out-of-range requests get an invalid QVariant instead of reaching shown_ or the table.
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
  return storedValue(shown_[static_cast<size_t>(row)], column);
}

QVariant CompositeTableModel::storedValue(int tableRow, int column) const {
  const CompositeColumn& shown = columns_[column];
  // A column whose figure index is set reads that figure; its text index is then ignored.
  if (shown.figure >= 0) return table_.figure(tableRow, static_cast<CompositeTable::Figure>(shown.figure));
  return table_.text(tableRow, static_cast<CompositeTable::Text>(shown.text));
}

void CompositeTableModel::setSortKeys(const QList<platform::SortKey>& keys) {
  beginResetModel();
  sortKeys_ = keys;
  arrangeRows();
  endResetModel();
}

void CompositeTableModel::setColumnFilters(const QHash<int, QString>& filters) {
  beginResetModel();
  filters_ = filters;
  arrangeRows();
  endResetModel();
}

// Every non-blank filter must match, as a case-insensitive substring of the displayed value. For
// example, {2: "ab"} keeps a row whose column 2 reads "xAbc". Blank or all-space filters are
// skipped.
bool CompositeTableModel::passesFilters(int tableRow) const {
  for (auto filter = filters_.cbegin(); filter != filters_.cend(); ++filter) {
    const QString wanted = filter.value().trimmed();
    if (wanted.isEmpty()) continue;
    if (!storedValue(tableRow, filter.key()).toString().contains(wanted, Qt::CaseInsensitive)) return false;
  }
  return true;
}

void CompositeTableModel::arrangeRows() {
  // The index restarts at 0..n-1 each time, so an earlier sort or filter never carries into the
  // new arrangement.
  shown_.resize(static_cast<size_t>(table_.rowCount()));
  std::iota(shown_.begin(), shown_.end(), 0);
  if (!filters_.isEmpty())
    shown_.erase(
        std::remove_if(shown_.begin(), shown_.end(), [this](int row) { return !passesFilters(row); }),
        shown_.end());
  if (sortKeys_.isEmpty()) return;
  // A stable sort leaves rows that tie on every key in table order.
  std::stable_sort(shown_.begin(), shown_.end(), [this](int left, int right) {
    for (const platform::SortKey& key : sortKeys_) {
      const QPartialOrdering order =
          QVariant::compare(storedValue(left, key.column), storedValue(right, key.column));
      // Equal or incomparable values (such as a null against a number) fall through to the next
      // key.
      if (order == QPartialOrdering::Equivalent || order == QPartialOrdering::Unordered) continue;
      // Less with ascending, or not-less with descending, puts left first; e.g. 3 vs 5 descending
      // gives false.
      return (order == QPartialOrdering::Less) == (key.order == Qt::AscendingOrder);
    }
    return false;
  });
}

}  // namespace statistics
