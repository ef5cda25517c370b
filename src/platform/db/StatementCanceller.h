#pragma once

#include <QMutex>
#include <atomic>

#include "platform/db/Database.h"

struct pg_cancel;
struct sqlite3;

namespace db {

// Stops the statements of one connection from another thread: the operator's 停止 on a long
// read that runs on a connection of its own in a worker thread. The statement running then,
// and any the connection starts afterwards, fails with DbError; SQLite gives up within a few
// thousand steps, PostgreSQL as soon as the server hears the request.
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
