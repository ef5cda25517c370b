#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/Database.h"

namespace schema {

// Creates a complete standalone database file. Refuses a path that already exists; a failure
// leaves no file behind. Throws db::DbError.
void createSqliteFile(const QString& path);
// The same with a script of the caller's.
void createSqliteFile(const QString& path, const QStringList& statements);

// Creates the database `settings.database` on the server and builds it. Refuses a database
// that already exists; a failure drops what it created. Throws db::DbError.
void createPostgresDatabase(const db::PostgresSettings& settings);
void createPostgresDatabase(const db::PostgresSettings& settings, const QStringList& statements);

// Whether the server holds a database of that name (connects to its maintenance database).
bool postgresDatabaseExists(const db::PostgresSettings& settings);

// Runs statements in one transaction on an open connection.
void runScript(const db::Database& database, const QStringList& statements);

}  // namespace schema
