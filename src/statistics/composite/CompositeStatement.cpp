#include "statistics/composite/CompositeStatement.h"

#include <QSqlError>
#include <QStringList>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace statistics {

namespace {

constexpr int kProgressEvery = 5000;

// Sums a row source of (itemKey, day, quantity) per item, in the period and after it.
QString movementSums(const QString& rows) {
  return QStringLiteral(
             "SELECT itemKey, SUM(CASE WHEN day <= :end THEN COALESCE(quantity, 0) ELSE 0 END) AS inPeriod, "
             "SUM(CASE WHEN day > :end THEN COALESCE(quantity, 0) ELSE 0 END) AS afterPeriod "
             "FROM (%1) s GROUP BY itemKey")
      .arg(rows);
}

// Counts the loans of each item by what happened in the period and after it. A loss closes a
// loan as a return does, so it counts in the loan figures as well as in the stock. Grouped by
// the item cast to itself: SQLite then reads the period's loans by their dates rather than
// every loan in item order, and still indexes the sums for the join.
// `items` selects the ids of the listed items (empty: every item), so that a class sums only
// its own loans.
QString loanCounts(const CompositeKind& kind, const QString& items) {
  return QStringLiteral(
             "SELECT CAST(%2 AS INTEGER) AS itemKey, "
             "SUM(CASE WHEN JYRQ >= :start AND JYRQ <= :end THEN 1 ELSE 0 END) AS lentIn, "
             "SUM(CASE WHEN JYRQ > :end THEN 1 ELSE 0 END) AS lentAfter, "
             "SUM(CASE WHEN STATE = 3 AND GHRQ >= :start AND GHRQ <= :end THEN 1 ELSE 0 END) AS lostIn, "
             "SUM(CASE WHEN STATE = 3 AND GHRQ > :end THEN 1 ELSE 0 END) AS lostAfter, "
             "SUM(CASE WHEN STATE IN (2, 4) AND GHRQ >= :start AND GHRQ <= :end THEN 1 ELSE 0 END) AS "
             "returnedIn, "
             "SUM(CASE WHEN STATE IN (2, 4) AND GHRQ > :end THEN 1 ELSE 0 END) AS returnedAfter "
             "FROM %1 WHERE (JYRQ >= :firstDay OR GHRQ >= :firstDay)%3 GROUP BY CAST(%2 AS INTEGER)")
      .arg(kind.loanTable, kind.loanItemColumn,
           items.isEmpty() ? QString() : QStringLiteral(" AND %1 IN (%2)").arg(kind.loanItemColumn, items));
}

// The rows in the order of the column's case-insensitive collation. PostgreSQL compares
// citext by lower-casing both sides on every comparison, which makes sorting a million rows
// take seconds; the same order comes from lower-casing each value once (in the collation
// citext folds with) and comparing the bytes. SQLite walks its index in that order already.
QString orderIgnoringCase(db::Dialect dialect, const QString& column) {
  if (dialect != db::Dialect::Postgres) return column;
  return QStringLiteral("lower(CAST(%1 AS TEXT) COLLATE \"default\") COLLATE \"C\"").arg(column);
}

QString whereClause(const QStringList& conditions) {
  QStringList present;
  for (const QString& condition : conditions)
    if (!condition.isEmpty()) present.append(condition);
  return present.isEmpty() ? QString() : QStringLiteral(" WHERE ") + present.join(QStringLiteral(" AND "));
}

}  // namespace

CompositeStatement::CompositeStatement(const db::Database& database, const CompositeKind& kind)
    : database_(database), kind_(kind) {}

QString CompositeStatement::statementText(const LocationChoice& location, const QString& classKey) const {
  const QString where =
      whereClause({location.condition(QStringLiteral("a.CFWZ")), kind_.classCondition(classKey).condition});
  const QString listedIds =
      where.isEmpty()
          ? QString()
          : QStringLiteral("SELECT a.Id FROM %1 a %2%3").arg(kind_.itemTable, kind_.classJoin, where);
  // The closing figures go back from the counters now over what happened after the period;
  // the opening ones go back further over the period itself.
  return QStringLiteral(
             "WITH additions AS (%1), withdrawals AS (%2), loans AS (%3) "
             "SELECT i.*, i.closingStock - i.additionsIn + i.withdrawalsIn + i.lostIn AS openingStock, "
             "i.closingLoans - i.lentIn + i.returnedIn + i.lostIn AS openingLoans FROM ("
             "SELECT %4, %5 AS sortKey, "
             "COALESCE(ad.inPeriod, 0) AS additionsIn, COALESCE(wd.inPeriod, 0) AS withdrawalsIn, "
             "COALESCE(ln.lostIn, 0) AS lostIn, COALESCE(ln.lentIn, 0) AS lentIn, "
             "COALESCE(ln.returnedIn, 0) AS returnedIn, "
             "COALESCE(a.KCZL, 0) - COALESCE(ad.afterPeriod, 0) + COALESCE(wd.afterPeriod, 0) "
             "+ COALESCE(ln.lostAfter, 0) AS closingStock, "
             "COALESCE(a.JYSL, 0) - COALESCE(ln.lentAfter, 0) + COALESCE(ln.returnedAfter, 0) "
             "+ COALESCE(ln.lostAfter, 0) AS closingLoans "
             "FROM %6 a %7 "
             "LEFT JOIN additions ad ON ad.itemKey = a.BarCode "
             "LEFT JOIN withdrawals wd ON wd.itemKey = a.Id "
             "LEFT JOIN loans ln ON ln.itemKey = a.Id%8) i "
             "ORDER BY %9, %10, i.Id")
      .arg(movementSums(kind_.additions), movementSums(kind_.withdrawals), loanCounts(kind_, listedIds),
           kind_.itemFields, kind_.sortKey, kind_.itemTable, kind_.classJoin, where,
           orderIgnoringCase(database_.dialect(), QStringLiteral("i.sortKey")),
           orderIgnoringCase(database_.dialect(), QStringLiteral("i.BarCode")));
}

bool CompositeStatement::run(const StatisticsPeriod& period, const LocationChoice& location,
                             const QString& classKey, CompositeTable& table, const Progress& progress) const {
  table.clear();
  if (!database_.isPostgres()) return read(period, location, classKey, table, progress);
  // The server would compile the statement to machine code first, which takes longer than
  // reading a month; for this read only.
  db::Transaction transaction(database_);
  database_.execute(QStringLiteral("SET LOCAL jit = off"));
  const bool complete = read(period, location, classKey, table, progress);
  transaction.commit();
  return complete;
}

bool CompositeStatement::read(const StatisticsPeriod& period, const LocationChoice& location,
                              const QString& classKey, CompositeTable& table,
                              const Progress& progress) const {
  db::Query query(database_, statementText(location, classKey));
  query.bind(QStringLiteral(":start"), period.start)
      .bind(QStringLiteral(":end"), period.end)
      .bind(QStringLiteral(":firstDay"), period.firstDayRead());
  if (location.kind != LocationChoice::Kind::Every)
    query.bind(QStringLiteral(":location"), location.parameter());
  const ClassCondition classCondition = kind_.classCondition(classKey);
  for (auto value = classCondition.values.cbegin(); value != classCondition.values.cend(); ++value)
    query.bind(value.key(), value.value());
  if (progress && !progress(0)) return false;
  query.exec();
  // Columns by position: the item's eight fields, the sort key, seven sums, then the two
  // opening figures.
  while (query.next()) {
    std::array<QString, CompositeTable::TextCount> texts;
    for (int field = 0; field < CompositeTable::TextCount; ++field)
      texts[static_cast<size_t>(field)] = query.value(field + 1).toString();
    const auto number = [&query](int column) { return query.value(column).toLongLong(); };
    const qint64 additions = number(9), withdrawals = number(10), losses = number(11), loans = number(12),
                 returns = number(13), closingStock = number(14), closingLoans = number(15);
    table.append(
        query.value(0).toInt(), texts,
        {number(16), number(17), additions, losses, withdrawals, loans, returns, closingStock, closingLoans});
    if (progress && table.rowCount() % kProgressEvery == 0 && !progress(table.rowCount())) {
      table.clear();
      return false;
    }
  }
  // A read broken off midway (stopped, or the connection lost) ends like a finished one.
  if (query.raw().lastError().isValid()) {
    table.clear();
    throw db::DbError(db::describe(query.raw().lastError()));
  }
  return true;
}

}  // namespace statistics
