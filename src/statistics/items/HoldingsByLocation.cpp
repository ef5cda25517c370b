#include "statistics/items/HoldingsByLocation.h"

#include "platform/db/Query.h"
#include "platform/db/StatementTimeLimit.h"

namespace statistics {

// Grouped by the location itself first, so that names differing in letter case alone are one
// location as everywhere else; then an empty location and none are made one row.
QString holdingsByLocationStatement(const ItemStatisticsKind& kind) {
  return QStringLiteral(
             "SELECT COALESCE(g.CFWZ, '') AS CFWZ, CAST(SUM(g.gczl) AS BIGINT) AS gczl, "
             "CAST(SUM(g.gcsl) AS BIGINT) AS gcsl FROM ("
             "SELECT CFWZ, COUNT(*) AS gczl, SUM(KCZL) AS gcsl FROM %1 WHERE STATE < 2 "
             "GROUP BY CFWZ) g GROUP BY COALESCE(g.CFWZ, '') ORDER BY 1")
      .arg(kind.itemTable);
}

bool readHoldingsByLocation(const db::Database& database, const ItemStatisticsKind& kind, RowSet& rows,
                            const RowSet::Progress& progress) {
  const db::StatementTimeLimit limit(database, statementTimeLimit());
  db::Query query(database, holdingsByLocationStatement(kind));
  return RowSet::run(query, rows, progress);
}

}  // namespace statistics
