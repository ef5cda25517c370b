#pragma once

#include <QMutex>
#include <atomic>

#include "platform/db/Database.h"

struct pg_cancel;
struct sqlite3;

namespace db {

// Stops the statement one connection runs, from another thread: the operator's 停止 on a long
// read that runs on a connection of its own in a worker thread. The engine gives the statement
// up and it fails with DbError: SQLite within a hundred steps, also a statement that only
// starts after the stop; PostgreSQL as soon as the server hears the request. A stop that reaches
// the server between two statements changes nothing there, so a reader also looks at
// cancelled() as it goes.
class StatementCanceller {
 public:
  StatementCanceller() = default;
  ~StatementCanceller();
  StatementCanceller(const StatementCanceller&) = delete;
  StatementCanceller& operator=(const StatementCanceller&) = delete;

  // In the connection's own thread: the connection to stop, until detach(), which must come
  // before the connection closes.
  void attach(const Database& database);
  void detach();

  // Any thread, any moment, also before attach().
  void cancel();
  bool cancelled() const { return cancelled_.load(); }

 private:
  static int sqliteStepping(void* self);

  std::atomic<bool> cancelled_{false};
  QMutex mutex_;  // guards the handles against a cancel() while they come and go
  sqlite3* sqlite_ = nullptr;
  pg_cancel* postgres_ = nullptr;
};

}  // namespace db
