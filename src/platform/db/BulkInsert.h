#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QVariantList>

#include "platform/db/Database.h"

struct pg_conn;
struct sqlite3_stmt;

namespace db {

// Inserts many rows into one table through the engine's own client library, where Qt's
// binding would cost more than the engine's work. No value is ever spliced into a statement: on
// SQLite one prepared statement is stepped per row with the values bound; on PostgreSQL the
// rows are the data of one COPY, sent `rowsPerSend` at a time while the next ones are made,
// and flush() ends it. Values are texts, whole numbers, doubles, QDates or nulls; a text
// holding a NUL character is refused, as in Query. Meant for the inside of a Transaction.
class BulkInsert {
 public:
  // Throws DbError.
  BulkInsert(const Database& database, const QString& table, const QStringList& columns, int rowsPerSend);
  ~BulkInsert();
  BulkInsert(const BulkInsert&) = delete;
  BulkInsert& operator=(const BulkInsert&) = delete;

  // One row, its values in column order. Throws DbError when the engine refuses it (SQLite),
  // when a value cannot be sent, or when the server has refused a row sent before.
  void add(const QVariantList& row);
  // Ends the copy of the rows added (PostgreSQL). Throws DbError when the server refuses one.
  void flush();

 private:
  // Bytes `value` takes in sqliteTexts_.
  qsizetype sqliteTextSpace(const QVariant& value) const;
  void addSqlite(const QVariantList& row);
  void prepareSqlite();
  [[noreturn]] void failSqlite() const;
  // A value, or a text, as COPY's text format reads it, onto the held rows.
  void appendCopyValue(const QVariant& value);
  void appendCopyText(const QString& text);
  void startCopy();
  void sendPostgres();
  // Ends the copy, as failed when `failure` names why; throws DbError unless all was taken.
  void endCopy(const QByteArray& failure);

  Database database_;
  QString table_;
  QStringList columns_;
  int rowsPerSend_;
  sqlite3_stmt* sqliteStatement_ = nullptr;
  QByteArray sqliteTexts_;  // the row's texts while it is stepped
  QStringEncoder utf8_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
  pg_conn* postgres_ = nullptr;
  QByteArray copyStatement_;
  QByteArray copyRows_;  // the held rows in COPY's text format
  int heldRows_ = 0;
  bool copying_ = false;
};

}  // namespace db
