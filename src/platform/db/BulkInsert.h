#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "platform/db/Database.h"

struct pg_conn;
struct sqlite3_stmt;

namespace db {

// Inserts many rows into one table through the engine's own client library, where Qt's
// binding would cost more than the engine's work. Every value is bound, never spliced: on
// SQLite one prepared statement is stepped per row, on PostgreSQL the rows added since the
// last flush() go as one prepared statement of many rows, one round trip. Values are texts,
// whole numbers, doubles, QDates or nulls; a text holding a NUL character is refused, as in
// Query. Meant for the inside of a Transaction.
class BulkInsert {
 public:
  // At most `rowsPerFlush` rows between two flushes. Throws DbError.
  BulkInsert(const Database& database, const QString& table, const QStringList& columns, int rowsPerFlush);
  ~BulkInsert();
  BulkInsert(const BulkInsert&) = delete;
  BulkInsert& operator=(const BulkInsert&) = delete;

  // One row, its values in column order. Throws DbError when the engine refuses it (SQLite)
  // or a value cannot be sent.
  void add(const QVariantList& row);
  // Sends the rows held (PostgreSQL). Throws DbError when the engine refuses one of them.
  void flush();

 private:
  void addSqlite(const QVariantList& row);
  void prepareSqlite();
  void preparePostgres(int rows);
  void deallocatePostgres();
  [[noreturn]] void failSqlite() const;

  Database database_;
  QString table_;
  QStringList columns_;
  int rowsPerFlush_;
  sqlite3_stmt* sqliteStatement_ = nullptr;
  std::vector<QByteArray> utf8_;  // the row's texts while it is stepped
  pg_conn* postgres_ = nullptr;
  QByteArray preparedName_;
  int preparedRows_ = 0;
  QList<QByteArray> texts_;  // the held rows' values as PostgreSQL reads them
  std::vector<bool> nulls_;
};

}  // namespace db
