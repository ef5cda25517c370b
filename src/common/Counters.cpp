#include "common/Counters.h"

#include <stdexcept>

#include "common/TextRoutines.h"
#include "platform/Clock.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace common {

namespace {

// The table name goes into the statement text, so only these names are accepted.
QString drawnKeyTable(const QString& table) {
  static const QStringList tables{QStringLiteral("CZRYB"), QStringLiteral("GKHD")};
  for (const QString& known : tables)
    if (known.compare(table.trimmed(), Qt::CaseInsensitive) == 0) return known;
  throw std::invalid_argument("no drawn record ids for table " + table.toStdString());
}

// Runs one draw in a transaction of its own and commits it at once: inside the caller's
// transaction the counter row would stay locked until that one ends and would be given back
// on its rollback.
template <typename Draw>
auto drawOutsideOperations(const db::Database& database, Draw draw) {
  if (database.transactionDepth() > 0)
    throw std::logic_error("counters are drawn before the operation's transaction begins");
  db::Transaction transaction(database);
  auto value = draw();
  transaction.commit();
  return value;
}

}  // namespace

QString NextDocumentNumber(const db::Database& database, const QString& series) {
  const QDate today = platform::workstationToday();
  const db::Dialect dialect = database.dialect();
  const QString earlierDay = QStringLiteral("AutoCode.EndDate IS NULL OR %1 < %2")
                                 .arg(db::sql::dateOnly(dialect, QStringLiteral("AutoCode.EndDate")),
                                      db::sql::dateOnly(dialect, QStringLiteral("excluded.EndDate")));
  const QString statement = QStringLiteral(
                                "INSERT INTO AutoCode (Name, EndDate, EndNumb) VALUES (:name, :today, 1) "
                                "ON CONFLICT (Name) DO UPDATE SET "
                                "EndNumb = CASE WHEN %1 THEN 1 ELSE coalesce(AutoCode.EndNumb, 0) + 1 END, "
                                "EndDate = CASE WHEN %1 THEN excluded.EndDate ELSE AutoCode.EndDate END "
                                "RETURNING EndNumb")
                                .arg(earlierDay);
  const qint64 sequence = drawOutsideOperations(database, [&] {
    db::Query query(database, statement);
    query.bind(QStringLiteral(":name"), series).bind(QStringLiteral(":today"), today).exec();
    if (!query.next()) throw db::DbError(QStringLiteral("单据编号未能取得"));
    return query.value(0).toLongLong();
  });
  return today.toString(QStringLiteral("yyyyMMdd")) + ZeroPadInt(sequence, 4);
}

int NextRecordId(const db::Database& database, const QString& table) {
  const QString name = drawnKeyTable(table);
  const QString statement =
      QStringLiteral(
          "INSERT INTO AutoId (Name, Endid) VALUES (:name, (SELECT coalesce(max(Id), 0) + 1 FROM %1)) "
          "ON CONFLICT (Name) DO UPDATE SET Endid = %2 "
          "RETURNING Endid")
          .arg(name, db::sql::greatest(database.dialect(), QStringLiteral("coalesce(AutoId.Endid, 0) + 1"),
                                       QStringLiteral("excluded.Endid")));
  return drawOutsideOperations(database, [&] {
    db::Query query(database, statement);
    query.bind(QStringLiteral(":name"), name).exec();
    if (!query.next()) throw db::DbError(QStringLiteral("记录编号未能取得"));
    return query.value(0).toInt();
  });
}

}  // namespace common
