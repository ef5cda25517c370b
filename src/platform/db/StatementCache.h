#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

namespace db {

// A statement prepared on a connection, and the columns it returns, read the first time it
// ran: a prepared statement's columns never change, and asking the driver for them once
// positioned on a row would convert every value of the row.
struct PreparedStatement {
  std::unique_ptr<QSqlQuery> query;
  QSqlRecord columns;
  bool columnsKnown = false;

  explicit operator bool() const { return query != nullptr; }
};

// The prepared statements of one connection that no Query is using, by statement text. A
// statement is prepared once and executed many times: on PostgreSQL one round trip per run
// instead of prepare, execute and free. Statements used least recently go beyond `capacity`.
class StatementCache {
 public:
  explicit StatementCache(size_t capacity = 400) : capacity_(capacity) {}

  // An idle statement of that text, or an empty one.
  PreparedStatement take(const QString& text);
  // Keeps a statement for the next Query of that text. Freeing a statement costs a round trip
  // and fails inside a spoiled PostgreSQL transaction, so the excess is only freed when
  // `mayFree` says so.
  void give(const QString& text, PreparedStatement statement, bool mayFree);
  // Forgets every statement (their connection is gone or going).
  void clear();
  size_t size() const { return size_; }

 private:
  struct Entry {
    std::vector<PreparedStatement> idle;
    quint64 lastUse = 0;
  };
  void freeLeastRecentlyUsed();

  size_t capacity_;
  size_t size_ = 0;
  quint64 uses_ = 0;
  std::unordered_map<QString, Entry> entries_;
};

}  // namespace db
