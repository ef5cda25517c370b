#include "platform/db/SqliteBusyWait.h"

#include <sqlite3.h>

#include <QThread>
#include <algorithm>

namespace db {

namespace {
// The first steps are short against a commit in WAL mode (one fsync), so a lone wait ends soon
// after the lock is free. Longer ones after that: eight desks polling every half millisecond
// kept each other and the holder busy, and together lent at 0.62 of one desk's rate (0.82 to 0.93 so).
constexpr unsigned long stepMicroseconds = 250;
constexpr unsigned long longestStepMicroseconds = 16000;
}  // namespace

void SqliteBusyWait::install(sqlite3* handle) {
  if (handle) sqlite3_busy_handler(handle, &SqliteBusyWait::waitOnce, this);
}

int SqliteBusyWait::waitOnce(void* self, int attempt) {
  auto* wait = static_cast<SqliteBusyWait*>(self);
  if (attempt == 0) wait->waiting_.start();
  if (wait->waiting_.elapsed() >= wait->timeoutMilliseconds_) return 0;
  QThread::usleep(std::min<unsigned long>(stepMicroseconds << std::min(attempt, 6), longestStepMicroseconds));
  return 1;
}

}  // namespace db
