/*
 * Checks a stock row before it is deleted. It reads JYSL and YYSL for the item and refuses when
 * either is above zero. Otherwise it copies both fetched counts into the batch row and holds them
 * there, so the later save is checked against these values.
 */
#include "archivetools/register/StockDeletion.h"

#include <QStringList>

#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"

namespace archivetools {

bool mayDeleteStockRow(const db::Database& database, const QString& table, platform::BatchTable& rows,
                       int row, const QVariant& id) {
  // The table name is the caller's constant, never typed by an operator.
  db::Query query(database, QStringLiteral("SELECT JYSL, YYSL FROM %1 WHERE ID = ?").arg(table));
  query.add(id).exec();
  // No row means the item is gone already, so deletion goes ahead.
  if (!query.next()) return true;
  const QStringList counters{QStringLiteral("JYSL"), QStringLiteral("YYSL")};
  for (const QString& counter : counters)
    if (query.value(counter).toInt() > 0) return false;
  for (const QString& counter : counters) {
    rows.setFetchedValue(row, rows.columnOf(counter), query.value(counter));
    rows.holdValue(row, counter);
  }
  return true;
}

}  // namespace archivetools
