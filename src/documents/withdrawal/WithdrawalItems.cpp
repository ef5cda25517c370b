#include "documents/withdrawal/WithdrawalItems.h"

#include <algorithm>

#include "platform/batch/RawResult.h"
#include "platform/db/Query.h"

namespace documents {

namespace {

// A million books are read before the window shows: their cells are taken as the engine holds
// them rather than made into QVariants first.
QVariant valueAt(const platform::RawResult& rows, int column) {
  const platform::RawCell cell = rows.cell(column);
  if (cell.type == platform::RawCell::Type::Text) return QString::fromUtf8(cell.text);
  return cell.type == platform::RawCell::Type::Null ? QVariant() : rows.value(column);
}

qlonglong idOf(const platform::RawResult& rows) {
  const platform::RawCell cell = rows.cell(0);
  return cell.type == platform::RawCell::Type::Integer ? cell.integer : rows.value(0).toLongLong();
}

bool byId(qlonglong id, qlonglong other) {
  return id < other;
}

}  // namespace

WithdrawalItems::WithdrawalItems(WithdrawalKind kind) : kind_(std::move(kind)) {
  for (const WithdrawalItemField& item : kind_.itemFields) columns_.append(item.archiveColumn);
}

void WithdrawalItems::read(const db::Database& database) {
  if (read_) return;
  items_.clear();  // what a failed read left
  // Unordered: the list is searched by id, and SQLite reads a whole table many times faster in
  // its own order than through an index.
  db::Query query(
      database,
      QStringLiteral("SELECT Id, %1 FROM %2").arg(columns_.join(QStringLiteral(", ")), kind_.archiveTable));
  query.exec();
  platform::RawResult rows(query.raw());
  while (rows.next()) {
    QVariantList values;
    values.reserve(columns_.size());
    for (int column = 1; column <= columns_.size(); ++column) values.append(valueAt(rows, column));
    items_.push_back({idOf(rows), std::move(values)});
  }
  // Kept in id order to be found by halving: cheaper to build than a hash of a million items.
  const auto inIdOrder = [](const Item& one, const Item& other) { return byId(one.id, other.id); };
  if (!std::is_sorted(items_.cbegin(), items_.cend(), inIdOrder))
    std::sort(items_.begin(), items_.end(), inIdOrder);
  read_ = true;
}

QVariant WithdrawalItems::valueOf(const QVariant& itemId, const QString& archiveColumn) const {
  if (itemId.isNull()) return {};
  const qlonglong id = itemId.toLongLong();
  const auto item = std::lower_bound(items_.cbegin(), items_.cend(), id,
                                     [](const Item& one, qlonglong wanted) { return byId(one.id, wanted); });
  if (item == items_.cend() || item->id != id) return {};
  return item->values.value(columns_.indexOf(archiveColumn));
}

void WithdrawalItems::addLookupColumns(platform::BatchTable& rows,
                                       std::shared_ptr<const WithdrawalItems> items) {
  const QString itemColumn = items->kind_.itemColumn;
  for (const WithdrawalItemField& item : items->kind_.itemFields) {
    if (rows.columnOf(item.field) >= 0) continue;
    rows.addCalculatedColumn(
        item.field, item.label,
        [items, itemColumn, archiveColumn = item.archiveColumn](const platform::RowValues& row) {
          return items->valueOf(row.value(itemColumn), archiveColumn);
        });
  }
}

QVariant WithdrawalItems::findItem(const db::Database& database, const WithdrawalKind& kind,
                                   const QString& column, const QString& text) {
  const QString searched =
      column == QLatin1String("Code") ? QStringLiteral("Code") : QStringLiteral("BarCode");
  db::Query query(
      database, QStringLiteral("SELECT Id FROM %1 WHERE %2=? ORDER BY Id").arg(kind.archiveTable, searched));
  query.add(text).exec();
  if (!query.next()) return {};
  return query.value(0);
}

}  // namespace documents
