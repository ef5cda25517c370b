#include "platform/db/SqliteBusyWait.h"

#include <sqlite3.h>

#include <QThread>

namespace db {

namespace {
// Short against a commit in WAL mode (one fsync), so the lock is seen free soon after it is.
constexpr unsigned long stepMicroseconds = 500;
}  // namespace

void SqliteBusyWait::install(sqlite3* handle) {
  if (handle) sqlite3_busy_handler(handle, &SqliteBusyWait::waitOnce, this);
}

int SqliteBusyWait::waitOnce(void* self, int attempt) {
  auto* wait = static_cast<SqliteBusyWait*>(self);
  if (attempt == 0) wait->waiting_.start();
  if (wait->waiting_.elapsed() >= wait->timeoutMilliseconds_) return 0;
  QThread::usleep(stepMicroseconds);
  return 1;
}

}  // namespace db
