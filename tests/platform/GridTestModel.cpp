/*
 * Keeps every loaded row in rows_ and shows a filtered, sorted subset through shown_, a list of
 * indexes into rows_ that every read goes through. arrange rebuilds shown_ from the filters and
 * sort keys. rearrange wraps arrange in a layout change and moves persistent indexes to the row
 * that now holds the same loaded record, while reload resets the model outright. A view therefore
 * keeps its current record across sort and filter changes, and a record that is filtered out loses
 * its index.
 */
#include "GridTestModel.h"

#include <algorithm>

using platform::SortKey;

GridTestModel::GridTestModel(const QStringList& fields, const QList<QVariantList>& rows, QObject* parent)
    : DataSetModel(parent), fields_(fields), labels_(fields), rows_(rows) {
  // Labels start as the field names. arrange runs here without signals because no view is attached
  // yet.
  arrange();
}

int GridTestModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(shown_.size());
}

int GridTestModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(fields_.size());
}

QVariant GridTestModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const QVariant stored = value(index.row(), index.column());
  if (role == Qt::EditRole) return stored;
  // A null stays null for display rather than becoming an empty string, so a blank cell can be
  // told from an empty one.
  if (role == Qt::DisplayRole) return stored.isNull() ? QVariant() : QVariant(stored.toString());
  return {};
}

QVariant GridTestModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < fields_.size())
    return labels_[section];
  return DataSetModel::headerData(section, orientation, role);
}

QString GridTestModel::displayLabel(int column) const {
  return labels_.value(column);
}

void GridTestModel::setDisplayLabel(int column, const QString& label) {
  labels_[column] = label;
  // Emitting for just this column lets attached views repaint that one section.
  emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant GridTestModel::value(int row, int column) const {
  if (row < 0 || row >= shown_.size() || column < 0 || column >= fields_.size()) return {};
  // row is a shown row; shown_ maps it to its loaded row, so a record keeps its values whatever
  // the order.
  return rows_[shown_[row]].value(column);
}

namespace {

bool isBlank(const QVariant& value) {
  return !value.isValid() || value.isNull();
}

// Nulls first, numbers as numbers, everything else as text.
int compareValues(const QVariant& left, const QVariant& right) {
  // Example: null against 5 gives 0 - 1 = -1, so nulls sort first, and two nulls compare equal.
  if (isBlank(left) || isBlank(right)) return int(!isBlank(left)) - int(!isBlank(right));
  bool leftNumber = false;
  bool rightNumber = false;
  const double a = left.toDouble(&leftNumber);
  const double b = right.toDouble(&rightNumber);
  // When both are numeric, "10" and "9" compare as 10 > 9, whereas as text "10" would come first.
  if (leftNumber && rightNumber) return a < b ? -1 : (a > b ? 1 : 0);
  return left.toString().compare(right.toString());
}

}  // namespace

void GridTestModel::arrange() {
  shown_.clear();
  for (int loaded = 0; loaded < rows_.size(); ++loaded) {
    bool matches = true;
    for (auto filter = filters_.cbegin(); filter != filters_.cend() && matches; ++filter) {
      const QVariant stored = rows_[loaded].value(filter.key());
      // Every filter must match: the column's text must contain the filter text, ignoring case. A
      // blank value never matches, even an empty filter text.
      matches = !isBlank(stored) && stored.toString().contains(filter.value(), Qt::CaseInsensitive);
    }
    if (matches) shown_.append(loaded);
  }
  // Keys apply in order, and a later key only breaks ties left by an earlier one. The stable sort
  // leaves full ties in load order, so with no keys the rows stay as loaded.
  std::stable_sort(shown_.begin(), shown_.end(), [this](int a, int b) {
    for (const SortKey& key : keys_) {
      const int order = compareValues(rows_[a].value(key.column), rows_[b].value(key.column));
      if (order != 0) return key.order == Qt::AscendingOrder ? order < 0 : order > 0;
    }
    return false;
  });
}

void GridTestModel::rearrange() {
  emit layoutAboutToBeChanged();
  const QModelIndexList before = persistentIndexList();
  QList<int> loadedRows;
  // Each persistent index is remembered by the loaded row it holds, or -1 if its row was out of
  // range.
  for (const QModelIndex& index : before) loadedRows.append(shown_.value(index.row(), -1));
  arrange();
  QModelIndexList after;
  for (int i = 0; i < before.size(); ++i) {
    const int row = int(shown_.indexOf(loadedRows[i]));
    // Example: an index on shown row 0 holding loaded row 2, which now shows at row 3, moves to
    // row 3. A record that was filtered out maps to an invalid index.
    after.append(row < 0 ? QModelIndex() : index(row, before[i].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

void GridTestModel::setSortKeys(const QList<SortKey>& keys) {
  // Counts every call, even one with unchanged keys, so tests can check how often a view asked to
  // sort.
  ++sortCalls_;
  keys_ = keys;
  rearrange();
}

void GridTestModel::setColumnFilters(const QHash<int, QString>& filters) {
  filters_ = filters;
  rearrange();
}

void GridTestModel::reload(const QList<QVariantList>& rows) {
  beginResetModel();
  rows_ = rows;
  // The current sort keys and filters are kept and applied to the new rows.
  arrange();
  endResetModel();
}

void GridTestModel::setStoredValue(int row, int column, const QVariant& value) {
  // row is a shown row. No rearrange follows, so the row stays in place even if its new value no
  // longer fits the sort or filters.
  rows_[shown_[row]][column] = value;
  emit dataChanged(index(row, column), index(row, column));
}
