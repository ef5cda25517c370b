/*
 * Builds and runs the increase statement. The LocationChoice supplies a condition on CFWZ, which
 * is appended to the period and state test. run() binds the period and, for any choice other than
 * Every, the location parameter, then streams the rows through RowSet::run.
 */
#include "statistics/stockchanges/IncreaseStatement.h"

#include "platform/db/Query.h"
#include "platform/db/StatementTimeLimit.h"

namespace statistics {

IncreaseStatement::IncreaseStatement(const db::Database& database, const StockChangeKind& kind)
    : database_(database), kind_(kind) {}

QString IncreaseStatement::statementText(const LocationChoice& location) const {
  // An empty condition leaves the WHERE with the state and period tests alone; otherwise it is
  // added with AND.
  const QString place = location.condition(QStringLiteral("CFWZ"));
  // Lines without a location first, as the engines would sort them differently.
  return QStringLiteral(
             "SELECT CFWZ, %1, COALESCE(RKSL, 0) AS sl, COALESCE(%2, 0.0) AS jg, "
             "COALESCE(%2, 0.0) * COALESCE(RKSL, 0) AS je FROM %3 "
             "WHERE STATE = 1 AND RKRQ >= :start AND RKRQ <= :end%4 "
             "ORDER BY CASE WHEN CFWZ IS NULL THEN 0 ELSE 1 END, CFWZ, BarCode, Id")
      .arg(kind_.accessionFields, kind_.accessionPrice, kind_.accessionTable,
           place.isEmpty() ? QString() : QStringLiteral(" AND ") + place);
}

bool IncreaseStatement::run(const StatisticsPeriod& period, const LocationChoice& location, RowSet& rows,
                            const RowSet::Progress& progress) const {
  const db::StatementTimeLimit limit(database_, statementTimeLimit());
  db::Query query(database_, statementText(location));
  query.bind(QStringLiteral(":start"), period.start).bind(QStringLiteral(":end"), period.end);
  // The location parameter is bound only when a location is chosen, which matches a condition that
  // names it.
  if (location.kind != LocationChoice::Kind::Every)
    query.bind(QStringLiteral(":location"), location.parameter());
  return RowSet::run(query, rows, progress);
}

}  // namespace statistics
