#pragma once

#include <QSqlQuery>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

namespace db {

// The prepared statements of one connection that no Query is using, by statement text. A
// statement is prepared once and executed many times: on PostgreSQL one round trip per run
// instead of prepare, execute and free. Statements used least recently go beyond `capacity`.
class StatementCache {
 public:
  explicit StatementCache(size_t capacity = 400) : capacity_(capacity) {}

  // An idle statement of that text, or null.
  std::unique_ptr<QSqlQuery> take(const QString& text);
  // Keeps a statement for the next Query of that text. Freeing a statement costs a round trip
  // and fails inside a spoiled PostgreSQL transaction, so the excess is only freed when
  // `mayFree` says so.
  void give(const QString& text, std::unique_ptr<QSqlQuery> statement, bool mayFree);
  // Forgets every statement (their connection is gone or going).
  void clear();
  size_t size() const { return size_; }

 private:
  struct Entry {
    std::vector<std::unique_ptr<QSqlQuery>> idle;
    quint64 lastUse = 0;
  };
  void freeLeastRecentlyUsed();

  size_t capacity_;
  size_t size_ = 0;
  quint64 uses_ = 0;
  std::unordered_map<QString, Entry> entries_;
};

}  // namespace db
