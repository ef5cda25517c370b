#include "common/Counters.h"

#include <QSqlError>
#include <stdexcept>
#include <utility>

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

// Runs one draw in a transaction of its own. Inside the caller's transaction the counter row
// would stay locked until that one ends and would be given back on its rollback, so that is
// refused. On PostgreSQL the draw's commit does not wait for its log flush: the counter row is
// locked only while the statement runs, not through a disk write, so desks do not queue behind
// each other's flushes. Nothing durable can be lost by it: the log is written in order, so the
// commit of any operation that uses the number flushes the draw first; a crash before that
// loses only a number nobody used.
template <typename Draw>
auto drawOutsideOperations(const db::Database& database, Draw draw) {
  if (database.transactionDepth() > 0)
    throw std::logic_error("counters are drawn before the operation's transaction begins");
  if (!database.isPostgres()) return draw();
  db::Transaction transaction(database);
  database.execute(QStringLiteral("SET LOCAL synchronous_commit TO OFF"));
  auto value = draw();
  transaction.commit();
  return value;
}

// Runs the draw statement and reads its one row. The statement is then run to its end: there
// SQLite commits its implicit transaction, and a commit that fails (the file locked past the
// time-out) is an error here rather than a number handed out and rolled back.
template <typename Read>
auto drawnRow(db::Query& query, const QString& failure, Read read) {
  query.exec();
  if (!query.next()) throw db::DbError(failure);
  auto value = read(query);
  if (query.next()) throw db::DbError(failure);
  if (query.raw().lastError().isValid()) throw db::DbError(db::describe(query.raw().lastError()));
  query.raw().finish();
  return value;
}

}  // namespace

QString NextDocumentNumber(const db::Database& database, const QString& series) {
  return NextDocumentNumber(database, series, platform::workstationToday());
}

QString NextDocumentNumber(const db::Database& database, const QString& series, const QDate& today) {
  const db::Dialect dialect = database.dialect();
  // Only a later day restarts the series; an earlier one continues the day already reached.
  const QString earlierDay = QStringLiteral("AutoCode.EndDate IS NULL OR %1 < %2")
                                 .arg(db::sql::dateOnly(dialect, QStringLiteral("AutoCode.EndDate")),
                                      db::sql::dateOnly(dialect, QStringLiteral("excluded.EndDate")));
  const QString statement = QStringLiteral(
                                "INSERT INTO AutoCode (Name, EndDate, EndNumb) VALUES (:name, :today, 1) "
                                "ON CONFLICT (Name) DO UPDATE SET "
                                "EndNumb = CASE WHEN %1 THEN 1 ELSE coalesce(AutoCode.EndNumb, 0) + 1 END, "
                                "EndDate = CASE WHEN %1 THEN excluded.EndDate ELSE AutoCode.EndDate END "
                                "RETURNING EndDate, EndNumb")
                                .arg(earlierDay);
  const auto [day, sequence] = drawOutsideOperations(database, [&] {
    db::Query query(database, statement);
    query.bind(QStringLiteral(":name"), series).bind(QStringLiteral(":today"), today);
    return drawnRow(query, QStringLiteral("单据编号未能取得"), [](db::Query& row) {
      return std::pair(db::dateFromValue(row.value(0)), row.value(1).toLongLong());
    });
  });
  if (!day.isValid()) throw db::DbError(QStringLiteral("单据编号的日期无法识别"));
  return day.toString(QStringLiteral("yyyyMMdd")) + ZeroPadInt(sequence, 4);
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
    query.bind(QStringLiteral(":name"), name);
    return drawnRow(query, QStringLiteral("记录编号未能取得"),
                    [](db::Query& row) { return row.value(0).toInt(); });
  });
}

}  // namespace common
