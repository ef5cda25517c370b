/*
 * Builds and runs the decrease statement for one StockChangeKind. statementText() fills the kind's
 * tables and SQL fragments into a single query, and run() binds the period to that query and
 * streams the rows into `rows` through RowSet::run. The object holds only a reference to the kind,
 * so the kind must outlive it; the static sets from StockChangeKind.cpp do.
 */
#include "statistics/stockchanges/DecreaseStatement.h"

#include "platform/db/Query.h"
#include "platform/db/StatementTimeLimit.h"

namespace statistics {

DecreaseStatement::DecreaseStatement(const db::Database& database, const StockChangeKind& kind)
    : database_(database), kind_(kind) {}

// Starts from the period's withdrawals and losses, a few rows, and looks up their items by
// key: never a pass over the whole archive.
QString DecreaseStatement::statementText() const {
  // `withdrawn` sums each item's withdrawal rows, counting a null quantity as 0, so lines of 3 and
  // 2 give 5. `lost` counts loans in state 3 closed in the period, one per loan. UNION removes
  // items that appear in both, and the WHERE drops an item whose withdrawals sum to 0 and that has
  // no loss. At a price of 12.5, zxsl 5 gives zxje 62.5.
  return QStringLiteral(
             "WITH withdrawn AS (SELECT itemKey, SUM(COALESCE(quantity, 0)) AS quantity FROM (%1) w "
             "GROUP BY itemKey), "
             "lost AS (SELECT %2 AS itemKey, COUNT(*) AS quantity FROM %3 "
             "WHERE STATE = 3 AND GHRQ >= :start AND GHRQ <= :end GROUP BY %2), "
             "items AS (SELECT itemKey FROM withdrawn UNION SELECT itemKey FROM lost) "
             "SELECT a.CFWZ AS cfwz, %4, COALESCE(a.%5, 0.0) AS jg, "
             "COALESCE(w.quantity, 0) AS zxsl, COALESCE(w.quantity, 0) * COALESCE(a.%5, 0.0) AS zxje, "
             "COALESCE(l.quantity, 0) AS dssl, COALESCE(l.quantity, 0) * COALESCE(a.%5, 0.0) AS dsje "
             "FROM items i JOIN %6 a ON a.ID = i.itemKey %7 "
             "LEFT JOIN withdrawn w ON w.itemKey = a.ID LEFT JOIN lost l ON l.itemKey = a.ID "
             "WHERE COALESCE(w.quantity, 0) > 0 OR COALESCE(l.quantity, 0) > 0 "
             "ORDER BY CASE WHEN a.CFWZ IS NULL THEN 0 ELSE 1 END, a.CFWZ, a.BarCode, a.ID")
      .arg(kind_.withdrawals, kind_.loanItemColumn, kind_.loanTable, kind_.itemFields, kind_.itemPrice,
           kind_.itemTable, kind_.classJoin);
}

bool DecreaseStatement::run(const StatisticsPeriod& period, RowSet& rows,
                            const RowSet::Progress& progress) const {
  const db::StatementTimeLimit limit(database_, statementTimeLimit());
  db::Query query(database_, statementText());
  // Both bounds are inclusive, and the same :start and :end serve the kind's withdrawals fragment
  // and the `lost` CTE alike.
  query.bind(QStringLiteral(":start"), period.start).bind(QStringLiteral(":end"), period.end);
  return RowSet::run(query, rows, progress);
}

}  // namespace statistics
