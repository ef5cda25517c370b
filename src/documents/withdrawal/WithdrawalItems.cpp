#include "documents/withdrawal/WithdrawalItems.h"

#include "platform/db/Query.h"

namespace documents {

WithdrawalItems::WithdrawalItems(WithdrawalKind kind) : kind_(std::move(kind)) {
  for (const WithdrawalItemField& item : kind_.itemFields) columns_.append(item.archiveColumn);
}

void WithdrawalItems::read(const db::Database& database) {
  if (read_) return;
  db::Query query(database, QStringLiteral("SELECT Id, %1 FROM %2 ORDER BY BarCode")
                                .arg(columns_.join(QStringLiteral(", ")), kind_.archiveTable));
  query.exec();
  while (query.next()) {
    QVariantList values;
    for (int column = 1; column <= columns_.size(); ++column) values.append(query.value(column));
    items_.insert(query.value(0).toLongLong(), values);
  }
  read_ = true;
}

QVariant WithdrawalItems::valueOf(const QVariant& itemId, const QString& archiveColumn) const {
  if (itemId.isNull()) return {};
  const auto item = items_.constFind(itemId.toLongLong());
  if (item == items_.constEnd()) return {};
  return item->value(columns_.indexOf(archiveColumn));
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
