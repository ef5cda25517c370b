#include "platform/db/StatementCanceller.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QMutexLocker>
#include <QSqlDriver>

#include "platform/db/DriverHandle.h"
#include "platform/db/StatementTimeLimit.h"

namespace db {

namespace {
// Virtual-machine steps between two looks at the flag. A step may be one whole LIKE or one
// concatenation of a query condition, each bounded by its grammar to a fraction of a
// millisecond, so a hundred of them stay far below a second.
constexpr int kSqliteStepsPerLook = 100;
}  // namespace

StatementCanceller::~StatementCanceller() {
  detach();
}

void StatementCanceller::attach(const Database& database) {
  const QMutexLocker lock(&mutex_);
  const QSqlDriver* driver = database.connection().driver();
  if (database.isPostgres()) {
    if (pg_conn* connection = postgresConnection(driver)) postgres_ = PQgetCancel(connection);
    return;
  }
  sqlite_ = sqliteConnection(driver);
  // The engine asks between steps rather than being interrupted: a stop that comes before the
  // statement starts still stops it.
  if (sqlite_)
    sqlite3_progress_handler(sqlite_, kSqliteStepsPerLook, &StatementCanceller::sqliteStepping, this);
}

void StatementCanceller::detach() {
  const QMutexLocker lock(&mutex_);
  if (sqlite_) sqlite3_progress_handler(sqlite_, 0, nullptr, nullptr);
  sqlite_ = nullptr;
  if (postgres_) PQfreeCancel(postgres_);
  postgres_ = nullptr;
}

void StatementCanceller::cancel() {
  cancelled_.store(true);
  const QMutexLocker lock(&mutex_);
  char reason[256];
  // A refused request changes nothing: the statement then runs on, and its reader stops at
  // its next look at cancelled().
  if (postgres_) PQcancel(postgres_, reason, sizeof reason);
}

int StatementCanceller::sqliteStepping(void* self) {
  return static_cast<StatementCanceller*>(self)->cancelled() || StatementTimeLimit::passedOnThisThread() ? 1
                                                                                                         : 0;
}

}  // namespace db
