/*
 * Finds the script for a database in the program's "DBFile" folder, splits it into statements, and
 * builds the database from it on a PostgreSQL server. install first creates the database through
 * an existing connection. It then opens a new connection to that database and runs every statement
 * in one transaction. Any DbError on the way drops the database again and is rethrown.
 */
#include "shell/startup/MissingDatabaseInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

namespace shell {

namespace {

// Rejects names that could leave the folder or break the path, such as "..", "a/b", "a\b" or a
// name holding a NUL character.
bool staysInFolder(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar());
}

// Doubles any inner double quote and wraps the name, so a"b becomes "a""b" and cannot end the
// identifier early.
QString quotedIdentifier(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList readScript(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw db::DbError(QStringLiteral("无法读取文件：%1").arg(path));
  // The script is read as UTF-8.
  return MissingDatabaseInstaller::splitScript(QString::fromUtf8(file.readAll()));
}

}  // namespace

MissingDatabaseInstaller::MissingDatabaseInstaller(QString programFolder)
    : programFolder_(std::move(programFolder)) {}

QString MissingDatabaseInstaller::scriptFor(const QString& databaseName) const {
  if (!staysInFolder(databaseName)) return {};
  const QFileInfo script(QDir(programFolder_).filePath(QStringLiteral("DBFile/%1.sql").arg(databaseName)));
  return script.isFile() ? script.absoluteFilePath() : QString();
}

QStringList MissingDatabaseInstaller::splitScript(const QString& text) {
  QString normalized = text;
  // CRLF becomes LF first, so scripts saved with Windows line ends split the same way.
  normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList statements;
  // Splits only where ";" is followed by a blank line, so "A;\n\nB;" gives "A" and "B". A ";"
  // inside a paragraph stays in that statement, blank paragraphs are dropped, and a final ";" is
  // cut off.
  for (const QString& paragraph : normalized.split(QStringLiteral(";\n\n"))) {
    const QString statement = paragraph.trimmed();
    if (!statement.isEmpty())
      statements.append(statement.endsWith(QLatin1Char(';')) ? statement.chopped(1) : statement);
  }
  return statements;
}

void MissingDatabaseInstaller::install(const db::Database& server, const db::PostgresSettings& target,
                                       const QString& scriptPath) const {
  const QStringList statements = readScript(scriptPath);
  // An empty script is refused before CREATE DATABASE, so nothing is created.
  if (statements.isEmpty()) throw db::DbError(QStringLiteral("脚本文件是空的：%1").arg(scriptPath));
  // template0 lets the UTF8 encoding be chosen whatever template1 uses.
  server.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'")
                     .arg(quotedIdentifier(target.database)));
  try {
    // The statements must run on a connection to the new database. This connection and the
    // transaction are scoped to the try, so both are destroyed before the drop below runs.
    const db::Database created = db::Database::openPostgres(target);
    db::Transaction transaction(created);
    for (const QString& statement : statements) created.execute(statement);
    transaction.commit();
  } catch (const db::DbError&) {
    // A failed drop is swallowed, so the original error is the one that propagates.
    try {
      server.execute(
          QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedIdentifier(target.database)));
    } catch (const db::DbError&) {
    }
    throw;
  }
}

}  // namespace shell
