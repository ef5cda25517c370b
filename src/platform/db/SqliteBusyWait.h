#pragma once

#include <QElapsedTimer>

struct sqlite3;

namespace db {

// Waits for another workstation's lock on a SQLite file in steps that start short, so that a
// desk gets its turn soon after a commit, and grow to at most 16 ms, so that many waiting desks
// do not crowd the holder; gives up after the time-out. One per connection; it must outlive the handle it is
// installed on.
class SqliteBusyWait {
 public:
  explicit SqliteBusyWait(int timeoutMilliseconds) : timeoutMilliseconds_(timeoutMilliseconds) {}
  void install(sqlite3* handle);
  void setTimeout(int milliseconds) { timeoutMilliseconds_ = milliseconds; }

 private:
  static int waitOnce(void* self, int attempt);
  int timeoutMilliseconds_;
  QElapsedTimer waiting_;
};

}  // namespace db
