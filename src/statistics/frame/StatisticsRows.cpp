/*
 * Shows a RowSet as a list model, through an arrangement that sorts and filters the rows' slots
 * without moving them. Every change that can reorder rows goes through reset(), which keeps the
 * current row where it can. append() instead inserts rows at the end while no sort or filter is
 * set, so a list fills while reading goes on. An optional row-number column comes after the
 * fields.
 */
#include "statistics/frame/StatisticsRows.h"

#include "platform/batch/ColumnStore.h"

namespace statistics {

StatisticsRows::StatisticsRows(QObject* parent) : platform::DataSetModel(parent) {}

void StatisticsRows::setRowNumberField(const QString& field) {
  reset([&] { rowNumberField_ = field; }, true);
}

void StatisticsRows::reset(const std::function<void()>& change, bool keepCurrent) {
  // The slot is taken before the change, because sorting or filtering moves rows while a slot
  // stays put.
  const int currentSlot = arrangement_.slotAt(current_);
  beginResetModel();
  change();
  unchanged_.reset(size_t(rows_.rowCount()));
  arrangement_.arrange(rows_.columns(), unchanged_);
  endResetModel();
  // A new sort or filter leaves the list on the row it stood on, wherever that row went.
  int current = rowCount() > 0 ? 0 : -1;
  // Falls back to row 0 (or -1 when empty) if the row's slot was filtered out or the rows were
  // replaced.
  if (keepCurrent && currentSlot >= 0 && arrangement_.rowOf(currentSlot) >= 0)
    current = arrangement_.rowOf(currentSlot);
  current_ = current;
  emit currentRowChanged(current_);
}

void StatisticsRows::show(RowSet&& rows) {
  reset(
      [&] {
        // keepCurrent is false here, because a slot of the old rows would name some unrelated new
        // row.
        rows_ = std::move(rows);
        // Orders worked out for the rows before mean nothing for these.
        arrangement_.clear();
      },
      false);
}

void StatisticsRows::append(RowSet&& more) {
  if (more.rowCount() == 0) return;
  const auto take = [&] {
    if (rows_.rowCount() == 0)
      rows_ = std::move(more);
    else
      rows_.appendRows(more);
  };
  // With a sort or filter active, new rows may land anywhere or not show at all, so the whole
  // arrangement is rebuilt.
  if (!arrangement_.sortKeys().isEmpty() || !arrangement_.columnFilters().isEmpty()) return reset(take, true);
  // Taken before take(), so the new rows' slots are numbered from the old row count up.
  const int firstSlot = rows_.rowCount();
  // Example: 100 rows shown and 50 more gives inserted rows 100 to 149, at the end of the unsorted
  // list.
  beginInsertRows({}, rowCount(), rowCount() + more.rowCount() - 1);
  take();
  unchanged_.reset(size_t(rows_.rowCount()));
  for (int slot = firstSlot; slot < rows_.rowCount(); ++slot) arrangement_.appendRow(slot);
  endInsertRows();
  // The first batch to arrive makes row 0 current, so a list that was empty gets a current row.
  if (current_ < 0) setCurrentRow(0);
}

void StatisticsRows::clear() {
  reset(
      [&] {
        rows_.clearRows();
        arrangement_.clear();
      },
      false);
}

void StatisticsRows::setCurrentRow(int row) {
  // Anything outside the list clears the current row instead of pointing past it.
  if (row < -1 || row >= rowCount()) row = -1;
  if (row == current_) return;
  current_ = row;
  emit currentRowChanged(current_);
}

int StatisticsRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : arrangement_.rowCount();
}

int StatisticsRows::columnCount(const QModelIndex& parent) const {
  // The row-number column exists only when a field name was set for it.
  return parent.isValid() ? 0 : rows_.fieldCount() + (rowNumberField_.isEmpty() ? 0 : 1);
}

bool StatisticsRows::isNumber(int column) const {
  if (column == rowNumberColumn()) return true;
  const platform::FieldKind kind = rows_.columns().kind(column);
  return kind == platform::FieldKind::Integer || kind == platform::FieldKind::Real;
}

QVariant StatisticsRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Shown as every other list shows its cells: an empty one empty, a real with its 15 digits.
  if (role == Qt::DisplayRole && index.column() != rowNumberColumn() && index.row() < rowCount())
    return rows_.columns().text(arrangement_.slotAt(index.row()), index.column());
  if (role == Qt::DisplayRole || role == Qt::EditRole) return value(index.row(), index.column());
  if (role == Qt::TextAlignmentRole && isNumber(index.column()))
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant StatisticsRows::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return displayLabel(section);
  return DataSetModel::headerData(section, orientation, role);
}

QString StatisticsRows::fieldName(int column) const {
  if (column == rowNumberColumn()) return rowNumberField_;
  return column >= 0 && column < rows_.fieldCount() ? rows_.columns().name(column) : QString();
}

QString StatisticsRows::displayLabel(int column) const {
  const QString field = fieldName(column);
  for (auto label = labels_.cbegin(); label != labels_.cend(); ++label)
    if (label.key().compare(field, Qt::CaseInsensitive) == 0) return label.value();
  return field;
}

void StatisticsRows::setDisplayLabel(int column, const QString& label) {
  // Labels are keyed by field name, not by column, so they hold when a new set of rows arrives.
  labels_.insert(fieldName(column), label);
  emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant StatisticsRows::value(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
  // The number is the row's place in the arranged list, so it counts 1, 2, 3 again after a sort or
  // filter.
  if (column == rowNumberColumn()) return row + 1;
  return rows_.value(arrangement_.slotAt(row), column);
}

void StatisticsRows::setSortKeys(const QList<platform::SortKey>& keys) {
  // The row number column sorts nothing: the arrangement passes over a column the rows lack.
  reset([&] { arrangement_.setSortKeys(keys); }, true);
}

void StatisticsRows::setColumnFilters(const QHash<int, QString>& filters) {
  reset(
      [&] {
        filters_ = filters;
        QHash<int, QString> applied;
        for (auto filter = filters.cbegin(); filter != filters.cend(); ++filter)
          if (const QString wanted = filter.value().trimmed(); !wanted.isEmpty())
            applied.insert(filter.key(), wanted);
        arrangement_.setColumnFilters(applied);
      },
      true);
}

}  // namespace statistics
