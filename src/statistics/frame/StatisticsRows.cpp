#include "statistics/frame/StatisticsRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <numeric>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace statistics {

namespace {
constexpr int kProgressEvery = 1000;
}  // namespace

bool RowSet::read(db::Query& query, RowSet& into, const Progress& progress) {
  into = {};
  const QSqlRecord record = query.raw().record();
  for (int field = 0; field < record.count(); ++field) into.fields.append(record.fieldName(field));
  if (progress && !progress(0)) return false;
  while (query.next()) {
    QVariantList row;
    row.reserve(into.fields.size());
    for (int field = 0; field < into.fields.size(); ++field) row.append(query.value(field));
    into.rows.push_back(std::move(row));
    if (progress && into.rows.size() % kProgressEvery == 0 && !progress(int(into.rows.size()))) {
      into = {};
      return false;
    }
  }
  // A read broken off midway (stopped, or the connection lost) ends like a finished one.
  if (query.raw().lastError().isValid()) {
    into = {};
    throw db::DbError(db::describe(query.raw().lastError()));
  }
  return true;
}

StatisticsRows::StatisticsRows(QObject* parent) : platform::DataSetModel(parent) {}

void StatisticsRows::setRowNumberField(const QString& field) {
  reset([&] { rowNumberField_ = field; }, true);
}

void StatisticsRows::reset(const std::function<void()>& change, bool keepCurrent) {
  const int currentSetRow = current_ >= 0 ? shown_[size_t(current_)] : -1;
  beginResetModel();
  change();
  arrangeRows();
  endResetModel();
  // A new sort or filter leaves the list on the row it stood on, wherever that row went.
  int current = shown_.empty() ? -1 : 0;
  if (keepCurrent) {
    const auto kept = std::find(shown_.cbegin(), shown_.cend(), currentSetRow);
    if (kept != shown_.cend()) current = int(kept - shown_.cbegin());
  }
  current_ = current;
  emit currentRowChanged(current_);
}

void StatisticsRows::show(RowSet&& rows) {
  reset([&] { rows_ = std::move(rows); }, false);
}

void StatisticsRows::clear() {
  show(RowSet{rows_.fields, {}});
}

void StatisticsRows::setCurrentRow(int row) {
  if (row < -1 || row >= rowCount()) row = -1;
  if (row == current_) return;
  current_ = row;
  emit currentRowChanged(current_);
}

int StatisticsRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(shown_.size());
}

int StatisticsRows::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.fields.size()) + (rowNumberField_.isEmpty() ? 0 : 1);
}

QVariant StatisticsRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return value(index.row(), index.column());
  if (role == Qt::TextAlignmentRole) {
    const QMetaType::Type type = QMetaType::Type(value(index.row(), index.column()).typeId());
    const bool number = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double ||
                        type == QMetaType::UInt || type == QMetaType::ULongLong;
    if (number) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

QVariant StatisticsRows::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return displayLabel(section);
  return DataSetModel::headerData(section, orientation, role);
}

QString StatisticsRows::fieldName(int column) const {
  if (column == rowNumberColumn()) return rowNumberField_;
  return column >= 0 && column < rows_.fields.size() ? rows_.fields[column] : QString();
}

QString StatisticsRows::displayLabel(int column) const {
  const QString field = fieldName(column);
  for (auto label = labels_.cbegin(); label != labels_.cend(); ++label)
    if (label.key().compare(field, Qt::CaseInsensitive) == 0) return label.value();
  return field;
}

void StatisticsRows::setDisplayLabel(int column, const QString& label) {
  labels_.insert(fieldName(column), label);
  emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant StatisticsRows::value(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
  if (column == rowNumberColumn()) return row + 1;
  return storedValue(shown_[size_t(row)], column);
}

QVariant StatisticsRows::storedValue(int setRow, int column) const {
  return rows_.rows[size_t(setRow)][column];
}

void StatisticsRows::setSortKeys(const QList<platform::SortKey>& keys) {
  reset([&] { sortKeys_ = keys; }, true);
}

void StatisticsRows::setColumnFilters(const QHash<int, QString>& filters) {
  reset([&] { filters_ = filters; }, true);
}

void StatisticsRows::arrangeRows() {
  shown_.resize(rows_.rows.size());
  std::iota(shown_.begin(), shown_.end(), 0);
  const auto passes = [this](int row) {
    for (auto filter = filters_.cbegin(); filter != filters_.cend(); ++filter) {
      const QString wanted = filter.value().trimmed();
      if (wanted.isEmpty() || filter.key() == rowNumberColumn()) continue;
      if (!storedValue(row, filter.key()).toString().contains(wanted, Qt::CaseInsensitive)) return false;
    }
    return true;
  };
  shown_.erase(std::remove_if(shown_.begin(), shown_.end(), [&](int row) { return !passes(row); }),
               shown_.end());
  std::stable_sort(shown_.begin(), shown_.end(), [this](int left, int right) {
    for (const platform::SortKey& key : sortKeys_) {
      if (key.column == rowNumberColumn()) continue;
      const QPartialOrdering order =
          QVariant::compare(storedValue(left, key.column), storedValue(right, key.column));
      if (order == QPartialOrdering::Equivalent || order == QPartialOrdering::Unordered) continue;
      return (order == QPartialOrdering::Less) == (key.order == Qt::AscendingOrder);
    }
    return false;
  });
}

}  // namespace statistics
