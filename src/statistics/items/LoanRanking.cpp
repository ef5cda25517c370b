#include "statistics/items/LoanRanking.h"

#include "platform/db/Query.h"
#include "platform/db/StatementTimeLimit.h"
#include "platform/db/Transaction.h"

namespace statistics {

namespace {

// The rows come in the order of the index on the count and the id, which holds every column
// read: the first rows are at hand at once, however many items there are.
QString rankingStatement(const ItemStatisticsKind& kind, const QString& condition, const QString& order) {
  return QStringLiteral(
             "SELECT a.Code, a.BarCode, a.Name, a.%1, COALESCE(a.JYCS, 0) AS JYCS FROM %2 a%3 "
             "ORDER BY %4")
      .arg(kind.standardNumber, kind.itemTable, condition, order);
}

void appendRows(RowSet& rows, const RowSet& more) {
  for (int row = 0; row < more.rowCount(); ++row) {
    QVariantList values;
    for (int column = 0; column < more.fieldCount(); ++column) values.append(more.value(row, column));
    rows.append(values);
  }
}

// The items never counted are read after the others, in the same view of the archive.
bool readOnPostgres(const db::Database& database, const QStringList& statements, RowSet& rows,
                    const RowSet::Progress& progress) {
  db::Transaction sameView(database);
  database.execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
  db::Query counted(database, statements[0]);
  if (!RowSet::run(counted, rows, progress)) return false;
  db::Query neverCounted(database, statements[1]);
  RowSet rest;
  const int before = rows.rowCount();
  if (!RowSet::run(neverCounted, rest,
                   [&progress, before](int read) { return !progress || progress(before + read); })) {
    rows = RowSet();
    return false;
  }
  appendRows(rows, rest);
  sameView.commit();
  return true;
}

}  // namespace

QStringList loanRankingStatements(const ItemStatisticsKind& kind, db::Dialect dialect) {
  // SQLite holds the items never counted lowest in the index: walked backwards, they come
  // last. PostgreSQL holds them highest.
  if (dialect != db::Dialect::Postgres)
    return {rankingStatement(kind, QString(), QStringLiteral("a.JYCS DESC, a.ID DESC"))};
  return {rankingStatement(kind, QStringLiteral(" WHERE a.JYCS IS NOT NULL"),
                           QStringLiteral("a.JYCS DESC, a.ID DESC")),
          rankingStatement(kind, QStringLiteral(" WHERE a.JYCS IS NULL"), QStringLiteral("a.ID DESC"))};
}

bool readLoanRanking(const db::Database& database, const ItemStatisticsKind& kind, RowSet& rows,
                     const RowSet::Progress& progress) {
  const db::StatementTimeLimit limit(database, statementTimeLimit());
  const QStringList statements = loanRankingStatements(kind, database.dialect());
  if (database.isPostgres()) return readOnPostgres(database, statements, rows, progress);
  db::Query query(database, statements[0]);
  return RowSet::run(query, rows, progress);
}

}  // namespace statistics
