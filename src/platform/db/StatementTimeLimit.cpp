#include "platform/db/StatementTimeLimit.h"

#include <QDateTime>
#include <QSqlQuery>

namespace db {

namespace {
// Milliseconds since the epoch after which this thread's statements give up; 0: none.
thread_local qint64 deadline = 0;
}  // namespace

StatementTimeLimit::StatementTimeLimit(const Database& database, std::chrono::milliseconds limit)
    : database_(database) {
  if (database.isPostgres()) {
    database.execute(QStringLiteral("SET statement_timeout = %1").arg(qint64(limit.count())));
    onServer_ = true;
    return;
  }
  previous_ = deadline;
  const qint64 ends = QDateTime::currentMSecsSinceEpoch() + qint64(limit.count());
  deadline = previous_ == 0 ? ends : std::min(previous_, ends);
}

StatementTimeLimit::~StatementTimeLimit() {
  if (!onServer_) {
    deadline = previous_;
    return;
  }
  // A setting made inside a transaction that failed went with its rollback; a lost connection
  // took it along.
  if (database_.connectionLost()) return;
  QSqlQuery reset(database_.connection());
  reset.exec(QStringLiteral("RESET statement_timeout"));
}

bool StatementTimeLimit::passedOnThisThread() {
  return deadline != 0 && QDateTime::currentMSecsSinceEpoch() > deadline;
}

}  // namespace db
