/*
 * Runs a bound query and reads all of its rows. On PostgreSQL this happens inside its own
 * transaction with JIT turned off.
 */
#include "statistics/frame/StatementRead.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace statistics {

bool readStatement(db::Query& query, RowSet& rows, const RowSet::Progress& progress) {
  const db::Database& database = query.database();
  if (!database.isPostgres()) {
    query.exec();
    return RowSet::read(query, rows, progress);
  }
  // For this read only.
  db::Transaction transaction(database);
  // SET LOCAL ends with the transaction, so commit() brings back the connection's own setting for
  // later statements.
  database.execute(QStringLiteral("SET LOCAL jit = off"));
  query.exec();
  const bool complete = RowSet::read(query, rows, progress);
  transaction.commit();
  return complete;
}

}  // namespace statistics
