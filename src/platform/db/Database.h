#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <memory>

#include "platform/db/Dialect.h"

namespace db {

// Where a network-edition database lives. Each value is handed to the driver on its own, so a
// password holding ";" or "=" reaches the server unchanged.
struct PostgresSettings {
  QString host;  // empty: the local socket
  int port = 5432;
  QString database;
  QString user;
  QString password;
  int connectTimeoutSeconds = 30;
  // Sign in as the operating-system user (peer authentication): no user or password is sent.
  bool osAuthentication = false;
};

// A handle to one open connection; copies share it and the last one closes it.
class Database {
 public:
  Database() = default;

  // Opens an existing SQLite file read-write. A missing file is never created; a file that is
  // not a database is refused. Throws DbError.
  static Database openSqlite(const QString& path);
  // Opens a PostgreSQL database. Throws DbError with the server's message.
  static Database openPostgres(const PostgresSettings& settings);

  bool isOpen() const;
  Dialect dialect() const;
  bool isPostgres() const { return dialect() == Dialect::Postgres; }
  QSqlDatabase connection() const;

  // Runs one statement without parameters (schema work, SET, pragmas). Throws DbError.
  void execute(const QString& statement) const;

  // Nesting depth of Transaction guards on this connection.
  int transactionDepth() const;

 private:
  friend class Transaction;
  friend class Query;
  struct Connection;
  void adjustTransactionDepth(int delta) const;
  // PostgreSQL cannot free a prepared statement inside a transaction that a refused statement
  // spoiled. While a transaction is open and not known to be sound, a statement that goes is
  // kept until the transaction has ended and freed then.
  bool mayFreeStatementNow() const;
  void keepUntilTransactionEnds(QSqlQuery&& statement) const;
  void releaseKeptStatements() const;
  explicit Database(std::shared_ptr<Connection> connection);
  std::shared_ptr<Connection> connection_;
};

}  // namespace db
