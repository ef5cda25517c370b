#include "platform/db/Transaction.h"

#include "platform/db/DbError.h"

namespace db {

Transaction::Transaction(const Database& database) : database_(database) {
  if (!database_.isOpen()) throw DbError(QStringLiteral("数据库未连接"));
  outermost_ = database_.transactionDepth() == 0;
  if (outermost_)
    database_.execute(database_.dialect() == Dialect::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                                             : QStringLiteral("BEGIN"));
  database_.adjustTransactionDepth(+1);
}

Transaction::~Transaction() {
  if (finished_) return;
  database_.adjustTransactionDepth(-1);
  if (!outermost_) return;
  try {
    database_.execute(QStringLiteral("ROLLBACK"));
  } catch (const DbError&) {
    // The connection is gone; the server discards the transaction by itself.
  }
}

void Transaction::commit() {
  if (finished_) return;
  finished_ = true;
  database_.adjustTransactionDepth(-1);
  if (!outermost_) return;
  try {
    database_.execute(QStringLiteral("COMMIT"));
  } catch (const DbError&) {
    // A SQLite commit refused for a lock leaves the transaction open: end it.
    try {
      database_.execute(QStringLiteral("ROLLBACK"));
    } catch (const DbError&) {
    }
    throw;
  }
}

}  // namespace db
