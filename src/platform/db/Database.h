#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>

#include "platform/db/Dialect.h"
#include "platform/db/StatementCache.h"

class QSqlError;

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

// A handle to one open connection; copies share it and the last one closes it. A default
// handle has no connection: every statement on it fails with "数据库没有连接！".
// A PostgreSQL connection the server dropped is opened again by the next statement outside a
// transaction; inside one the statement fails, since the transaction is lost.
class Database {
 public:
  Database() = default;

  // Opens an existing SQLite file read-write, in write-ahead-log mode. A missing file is never
  // created; a file that is not a database is refused; a file or folder the workstation may
  // not write opens for reading. Throws DbError.
  static Database openSqlite(const QString& path);
  // Opens a PostgreSQL database. Throws DbError with the server's message.
  static Database openPostgres(const PostgresSettings& settings);

  // What opens another connection to the same database, for the thread that calls it (a
  // connection serves only the thread that opened it): a long read in a worker thread. Take it
  // in this connection's thread. The opener throws DbError.
  std::function<Database()> opener() const;

  bool isOpen() const;
  Dialect dialect() const;
  bool isPostgres() const { return dialect() == Dialect::Postgres; }
  QSqlDatabase connection() const;

  // Runs one statement without parameters (schema work, SET, pragmas). Throws DbError.
  void execute(const QString& statement) const;

  // Begins a transaction: SQLite takes the write lock at once (BEGIN IMMEDIATE); PostgreSQL
  // sends its BEGIN with the transaction's first statement.
  void beginTransaction() const;
  // A BEGIN not yet sent is dropped: nothing ran in the transaction. True when there was one.
  bool dropUnsentBegin() const;

  // Nesting depth of Transaction guards on this connection.
  int transactionDepth() const;

  // How long a statement on a SQLite file waits for another workstation's lock before it fails
  // with "数据库正忙，请稍后再试！".
  void setBusyTimeout(int milliseconds) const;
  // SQLite's page cache: 64 MB normally; 2 MB while a whole large table is read once, which
  // would only fill the cache with pages read once (a million books: 64 MB more at its
  // peak). Nothing on PostgreSQL.
  void setLargePageCache(bool large) const;
  // SQLite's longest LIKE pattern on this connection, in bytes; gives the one it replaces.
  // Nothing on PostgreSQL, which has no such limit (-1).
  int setLikePatternLimit(int bytes) const;
  // Runs right before COMMIT is sent: lets a test break the connection at that moment.
  void setBeforeCommit(std::function<void()> hook) const;

  // Whether the server dropped the connection (PostgreSQL): the next statement outside a
  // transaction opens it again.
  bool connectionLost() const;

  // A result left half-read between turns of the event loop (a long list read a batch at a
  // time) keeps the connection busy: the next statement, transaction or execute() first calls
  // `finish`, which reads the rest or drops it. One at a time: a second one replaces the first
  // only after finishing it.
  void setUnfinishedRead(const void* owner, std::function<void()> finish) const;
  // `owner` read its result to the end or dropped it.
  void clearUnfinishedRead(const void* owner) const;

 private:
  friend class Transaction;
  friend class Query;
  friend class OneTripWrite;
  struct Connection;
  explicit Database(std::shared_ptr<Connection> connection);
  static Database openSqliteUri(const QString& uri);

  // Throws unless a statement can be sent now; reopens a dropped PostgreSQL connection first
  // when no transaction is open.
  void ensureUsable() const;
  void finishUnfinishedRead() const;
  void reconnect() const;
  void prepareSession() const;
  void switchToWriteAheadLog() const;
  // The error to throw for a failed statement: ours where the engine's text would mislead.
  [[noreturn]] void fail(const QSqlError& error) const;
  void adjustTransactionDepth(int delta) const;
  // Statements lent to a Query still alive: one of them may be reading its rows.
  int statementsLent() const;
  void runBeforeCommit() const;
  // Freeing a prepared statement fails inside a transaction PostgreSQL has spoiled.
  bool mayFreeStatementNow() const;

  // Prepared statements are lent to a Query and come back when it ends.
  PreparedStatement borrowStatement(const QString& text, quint64& generation) const;
  void returnStatement(const QString& text, PreparedStatement statement, quint64 generation) const;

  std::shared_ptr<Connection> connection_;
};

}  // namespace db
