#pragma once

#include <chrono>

#include "platform/db/Database.h"

namespace db {

// How long each statement may run while the limit lives before the engine gives it up and it
// fails with the engine's own error: a read that waits on a lock another workstation holds, or
// that never ends, does not hold its window for ever. Made before the statements are prepared
// (preparing one waits on the same locks). PostgreSQL: the connection's setting, put back when
// the limit ends. SQLite, whose reads never wait on locks: on this thread, where a
// StatementCanceller watches the connection (every read in the background).
class StatementTimeLimit {
 public:
  StatementTimeLimit(const Database& database, std::chrono::milliseconds limit);
  ~StatementTimeLimit();
  StatementTimeLimit(const StatementTimeLimit&) = delete;
  StatementTimeLimit& operator=(const StatementTimeLimit&) = delete;

  // Whether the limit in force on this thread has passed.
  static bool passedOnThisThread();

 private:
  Database database_;
  bool onServer_ = false;
  qint64 previous_ = 0;
};

}  // namespace db
