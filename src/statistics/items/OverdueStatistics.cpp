#include "statistics/items/OverdueStatistics.h"

#include "platform/db/Query.h"
#include "platform/db/StatementTimeLimit.h"
#include "statistics/frame/CaseFreeOrder.h"

namespace statistics {

// Due before the day after rather than on or before the day: a due date stored with a time of
// day is still due that day. The loans are counted from the index of current loans by due
// date alone. Items without a class come first on both engines.
QString overdueItemsStatement(const ItemStatisticsKind& kind, db::Dialect dialect) {
  return QStringLiteral(
             "SELECT a.ID AS id, a.Code, a.BarCode, a.Name, a.%1, %2, m.JCSL "
             "FROM (SELECT %3 AS itemId, COUNT(*) AS JCSL FROM %4 "
             "WHERE STATE < 2 AND YHRQ < :dayAfter GROUP BY %3) m "
             "JOIN %5 a ON a.ID = m.itemId %6 "
             "ORDER BY CASE WHEN %7 IS NULL THEN 0 ELSE 1 END, %8, %9, a.ID")
      .arg(kind.standardNumber, kind.overdueItemFields, kind.loanItemColumn, kind.loanTable, kind.itemTable,
           kind.classJoin, kind.classOrder, orderIgnoringCase(dialect, kind.classOrder),
           orderIgnoringCase(dialect, QStringLiteral("a.BarCode")));
}

QString overdueLoansStatement(const ItemStatisticsKind& kind) {
  return QStringLiteral(
             "SELECT a.Id, a.Code, a.JYRQ, a.JYJBR, a.%1, a.ReaderId, a.JYYJ, a.YHRQ, a.YQCS, a.YQRQ, "
             "a.YQJBR, a.STATE, %2, c.Code AS DZCode, c.BarCode AS DZBarCode, c.Name AS DzName, "
             "c.Sex, c.CSRQ, c.GZDW, c.MobileTelNo, c.OfficeTelNo, c.Email "
             "FROM %3 a JOIN %4 b ON b.ID = a.%1 LEFT JOIN Readers c ON c.ID = a.ReaderId "
             "WHERE a.%1 = :item AND a.STATE < 2 AND a.YHRQ < :dayAfter ORDER BY a.YHRQ DESC, a.Id DESC")
      .arg(kind.loanItemColumn, kind.loanItemFields, kind.loanTable, kind.itemTable);
}

bool readOverdueItems(const db::Database& database, const ItemStatisticsKind& kind, const QDate& day,
                      RowSet& rows, const RowSet::Progress& progress) {
  const db::StatementTimeLimit limit(database, statementTimeLimit());
  db::Query query(database, overdueItemsStatement(kind, database.dialect()));
  query.bind(QStringLiteral(":dayAfter"), day.addDays(1));
  return RowSet::run(query, rows, progress);
}

void readOverdueLoans(const db::Database& database, const ItemStatisticsKind& kind, const QDate& day,
                      const QVariant& itemId, RowSet& rows) {
  const db::StatementTimeLimit limit(database, statementTimeLimit());
  db::Query query(database, overdueLoansStatement(kind));
  query.bind(QStringLiteral(":item"), itemId).bind(QStringLiteral(":dayAfter"), day.addDays(1));
  RowSet::read(query.exec(), rows);
}

}  // namespace statistics
