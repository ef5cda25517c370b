#pragma once

#include <QSqlDatabase>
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
  struct Connection;
  void adjustTransactionDepth(int delta) const;
  explicit Database(std::shared_ptr<Connection> connection);
  std::shared_ptr<Connection> connection_;
};

}  // namespace db
