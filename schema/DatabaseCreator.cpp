/*
 * Builds new databases from a list of SQL statements on SQLite or PostgreSQL and refuses anything
 * that already exists. For SQLite, createSqliteFile checks the target and builds a side file with
 * a unique name. It runs the statements through runScript in one transaction, folds the
 * write-ahead log into the file, and only then renames the file into place. For PostgreSQL, a
 * connection to the maintenance database checks the name and issues CREATE DATABASE, then a second
 * connection runs the script; if that throws, the new database is dropped. The one-argument
 * overloads pass completeScript for the matching dialect.
 */
#include "schema/DatabaseCreator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "schema/SchemaScript.h"

namespace schema {

namespace {

// Copies the settings with the database switched to postgres, so the existence check, CREATE and
// DROP DATABASE run from a connection to a database other than the target.
db::PostgresSettings maintenanceSettings(db::PostgresSettings settings) {
  settings.database = QStringLiteral("postgres");
  return settings;
}

// Doubles each embedded double quote and wraps the name in quotes, e.g. my"db becomes "my""db";
// quoting also keeps the name's letter case on PostgreSQL.
QString quotedIdentifier(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Creates an empty SQLite file; QSQLITE creates it on open.
void createEmptySqliteFile(const QString& path) {
  // A fresh UUID gives each call its own connection name, so repeated calls never collide in Qt's
  // connection registry.
  const QString name = QStringLiteral("library-create-") + QUuid::createUuid().toString(QUuid::Id128);
  {
    // The handle lives in an inner scope so that it is destroyed before removeDatabase, which Qt
    // requires for a clean removal.
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    database.setDatabaseName(path);
    const bool opened = database.open();
    // The error text is read here, while the failed open's error is still on the handle.
    const QString error = db::describe(database.lastError());
    database.close();
    if (!opened) {
      QSqlDatabase::removeDatabase(name);
      throw db::DbError(error);
    }
  }
  QSqlDatabase::removeDatabase(name);
}

}  // namespace

// Every statement runs inside one transaction; if any statement throws, commit is never reached.
void runScript(const db::Database& database, const QStringList& statements) {
  db::Transaction transaction(database);
  for (const QString& statement : statements) database.execute(statement);
  transaction.commit();
}

void createSqliteFile(const QString& path) {
  createSqliteFile(path, completeScript(db::Dialect::Sqlite));
}

void createSqliteFile(const QString& path, const QStringList& statements) {
  const QFileInfo target(path);
  // An existing target is refused outright, so creating a database never overwrites a file.
  if (target.exists()) throw db::DbError(QStringLiteral("文件已经存在：%1").arg(path));
  if (!target.absoluteDir().exists())
    throw db::DbError(QStringLiteral("文件夹不存在：%1").arg(target.absolutePath()));

  // Built under a temporary name and renamed when complete: no half-built file at the target.
  const QString building =
      target.absoluteFilePath() + QStringLiteral(".building-") + QUuid::createUuid().toString(QUuid::Id128);
  try {
    // Clears any leftover file of the same name before building.
    QFile::remove(building);
    createEmptySqliteFile(building);
    {
      // The file keeps write-ahead-log mode; the log is folded in before the rename so that
      // the file stands complete on its own.
      db::Database database = db::Database::openSqlite(building);
      database.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
      runScript(database, statements);
      // The connection is closed at the end of this scope, before the rename moves the file.
      database.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    // A failed rename throws, so the catch below removes the side file instead of leaving it
    // behind.
    if (!QFile::rename(building, target.absoluteFilePath()))
      throw db::DbError(QStringLiteral("无法创建文件：%1").arg(path));
  } catch (...) {
    // The -wal and -shm files that SQLite keeps beside a WAL-mode database are removed too, then
    // the original exception is rethrown unchanged.
    QFile::remove(building);
    QFile::remove(building + QStringLiteral("-wal"));
    QFile::remove(building + QStringLiteral("-shm"));
    throw;
  }
}

// A non-null scalar means pg_database holds a row with that name; the name is bound as a
// parameter, not spliced into the query text.
bool postgresDatabaseExists(const db::PostgresSettings& settings) {
  db::Database server = db::Database::openPostgres(maintenanceSettings(settings));
  db::Query query(server, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :name"));
  query.bind(QStringLiteral(":name"), settings.database);
  return !query.scalar().isNull();
}

void createPostgresDatabase(const db::PostgresSettings& settings) {
  createPostgresDatabase(settings, completeScript(db::Dialect::Postgres));
}

void createPostgresDatabase(const db::PostgresSettings& settings, const QStringList& statements) {
  // An empty name is refused before any connection is made.
  if (settings.database.isEmpty()) throw db::DbError(QStringLiteral("没有指定数据库名称"));
  db::Database server = db::Database::openPostgres(maintenanceSettings(settings));
  {
    db::Query query(server, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :name"));
    query.bind(QStringLiteral(":name"), settings.database);
    if (!query.scalar().isNull())
      throw db::DbError(QStringLiteral("数据库已经存在：%1").arg(settings.database));
  }
  // template0 with UTF8 gives an empty database whatever template1 holds; CREATE DATABASE cannot
  // run inside a transaction block, so it runs directly on the server connection.
  server.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'")
                     .arg(quotedIdentifier(settings.database)));
  try {
    // The new database gets its own connection; the server connection stays open for the cleanup
    // below.
    db::Database database = db::Database::openPostgres(settings);
    runScript(database, statements);
  } catch (...) {
    try {
      // The try block's connection has already been destroyed here, so it does not stand in the
      // way of the drop; an error from the drop is swallowed so that the script's failure is what
      // reaches the caller.
      server.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quotedIdentifier(settings.database)));
    } catch (const db::DbError&) {
    }
    throw;
  }
}

}  // namespace schema
