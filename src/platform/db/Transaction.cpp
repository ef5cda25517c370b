#include "platform/db/Transaction.h"

#include <libpq-fe.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include "platform/db/CommitOutcomeUnknown.h"
#include "platform/db/DbError.h"
#include "platform/db/DriverHandle.h"

namespace db {

Transaction::Transaction(const Database& database) : database_(database) {
  database_.ensureUsable();
  outermost_ = database_.transactionDepth() == 0;
  if (outermost_) database_.beginTransaction();
  database_.adjustTransactionDepth(+1);
}

Transaction::~Transaction() {
  if (finished_) return;
  database_.adjustTransactionDepth(-1);
  if (outermost_) rollback();
}

void Transaction::rollback() {
  if (database_.dropUnsentBegin() || database_.connectionLost()) return;
  QSqlQuery statement(database_.connection());
  statement.exec(QStringLiteral("ROLLBACK"));
}

bool Transaction::commitStatement() {
  // Nothing ran in the transaction: there is nothing to commit.
  if (database_.dropUnsentBegin()) return true;
  database_.runBeforeCommit();
  QSqlQuery statement(database_.connection());
  if (!statement.exec(QStringLiteral("COMMIT"))) {
    if (database_.connectionLost()) throw CommitOutcomeUnknown();
    database_.fail(statement.lastError());
  }
  // PostgreSQL answers COMMIT of a transaction that a refused statement spoiled with a
  // rollback, not an error.
  const QVariant handle = statement.result() ? statement.result()->handle() : QVariant();
  PGresult* result = handleOf<PGresult*>(handle, {"pg_result*", "PGresult*"});
  return !result || qstrcmp(PQcmdStatus(result), "ROLLBACK") != 0;
}

void Transaction::commit() {
  if (finished_) return;
  finished_ = true;
  database_.adjustTransactionDepth(-1);
  if (!outermost_) return;
  bool committed = false;
  try {
    committed = commitStatement();
  } catch (const CommitOutcomeUnknown&) {
    throw;
  } catch (const DbError&) {
    // A SQLite commit refused for a lock leaves the transaction open: end it.
    rollback();
    throw;
  }
  if (!committed) throw DbError(QStringLiteral("事务中有语句执行失败，全部修改已撤销"));
}

}  // namespace db
