#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "platform/db/Database.h"

namespace db {

class PostgresDriver;

// One writing statement in a transaction of its own: what drawing a counter needs, whose row
// every workstation updates. On PostgreSQL the statement goes to the server with its BEGIN and
// COMMIT in one round trip, so the rows it locks are held only while the server runs it, never
// while a reply travels to the workstation and the next statement comes back. On SQLite it
// commits as it ends. Refused inside a transaction: there its locks would last until that one
// ends. Values are bound; failures throw DbError with nothing written.
class OneTripWrite {
 public:
  // Whether the commit waits for the server's log flush (PostgreSQL). Flushed: the write
  // survives a server crash once run() returns, whatever the server's own setting. Unflushed:
  // a crash soon after may lose it; only for a write that a flushed commit of the same
  // workstation follows at once, which flushes it first (the log is written in order).
  enum class Commit { Flushed, Unflushed };

  OneTripWrite(const Database& database, const QString& statement, Commit commit = Commit::Flushed);

  // Binds a named placeholder (":name").
  OneTripWrite& bind(const QString& placeholder, const QVariant& value);

  // Runs the statement: the rows it returned, each the list of its column values (texts on
  // PostgreSQL).
  QList<QVariantList> run();

 private:
  QList<QVariantList> runAsQuery() const;
  QList<QVariantList> runInOneTrip(const PostgresDriver& driver) const;
  // The statement with libpq's numbered placeholders ($1...) for the named ones bound.
  QString numberedStatement() const;

  // The setting sent before the statement, in the same transaction.
  QByteArray commitSetting() const;

  Database database_;
  QString statement_;
  Commit commit_;
  QList<QPair<QString, QVariant>> values_;
};

}  // namespace db
