#include "common/Counters.h"

#include <stdexcept>

#include "common/TextRoutines.h"
#include "platform/Clock.h"
#include "platform/db/DbError.h"
#include "platform/db/OneTripWrite.h"
#include "platform/db/Query.h"

namespace common {

namespace {

// The table name goes into the statement text, so only these names are accepted.
QString drawnKeyTable(const QString& table) {
  static const QStringList tables{QStringLiteral("CZRYB"), QStringLiteral("GKHD")};
  for (const QString& known : tables)
    if (known.compare(table.trimmed(), Qt::CaseInsensitive) == 0) return known;
  throw std::invalid_argument("no drawn record ids for table " + table.toStdString());
}

// Runs the draw and reads its one row. Each draw is a transaction of its own: inside the
// operation's transaction the counter row would stay locked until that one ends and would be
// given back on its rollback, so that is refused. On PostgreSQL the draw reaches the server with
// its BEGIN and COMMIT in one round trip: the counter row every desk updates is locked only
// while the server runs the statement, never through a reply's way to the workstation. Whether
// its commit also waits for the log flush depends on who keeps the number (NumberUse).
db::OneTripWrite::Commit commitFor(NumberUse use) {
  return use == NumberUse::HeldByWindow ? db::OneTripWrite::Commit::Flushed
                                        : db::OneTripWrite::Commit::Unflushed;
}

QVariantList drawnRow(db::OneTripWrite& draw, const QString& failure) {
  const QList<QVariantList> rows = draw.run();
  if (rows.size() != 1) throw db::DbError(failure);
  return rows.front();
}

}  // namespace

QString NextDocumentNumber(const db::Database& database, const QString& series, NumberUse use) {
  return NextDocumentNumber(database, series, platform::workstationToday(), use);
}

QString NextDocumentNumber(const db::Database& database, const QString& series, const QDate& today,
                           NumberUse use) {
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
  db::OneTripWrite draw(database, statement, commitFor(use));
  draw.bind(QStringLiteral(":name"), series).bind(QStringLiteral(":today"), today);
  const QVariantList row = drawnRow(draw, QStringLiteral("单据编号未能取得"));
  const QDate day = db::dateFromValue(row.value(0));
  const qlonglong sequence = row.value(1).toLongLong();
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
  db::OneTripWrite draw(database, statement, commitFor(NumberUse::HeldByWindow));
  draw.bind(QStringLiteral(":name"), name);
  return drawnRow(draw, QStringLiteral("记录编号未能取得")).value(0).toInt();
}

}  // namespace common
