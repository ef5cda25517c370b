#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/Database.h"

namespace shell {

// Puts the installation database on a server that lacks it: creates the database and builds
// it from the schema-and-seed script "DBFile/<database name>.sql" beside the program (one
// statement per paragraph, each ending in ";").
class MissingDatabaseInstaller {
 public:
  explicit MissingDatabaseInstaller(QString programFolder);

  // The script for that database, or empty when there is none or the name could lead out of
  // "DBFile" (a separator, "." or "..").
  QString scriptFor(const QString& databaseName) const;

  // Creates `target.database` through the open maintenance connection `server` and runs the
  // script on it in one transaction; a failure drops the new database again. Throws DbError.
  void install(const db::Database& server, const db::PostgresSettings& target,
               const QString& scriptPath) const;

  static QStringList splitScript(const QString& text);

 private:
  QString programFolder_;
};

}  // namespace shell
