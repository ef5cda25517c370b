#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/Database.h"

namespace schema {

// Brings a database made by an earlier definition up to the present one: today, CZRYB.Pass
// widened to hold a password's hash. Each step looks before it acts, so a second run changes
// nothing; each runs in one transaction. Returns what was changed, one line a step. Throws
// db::DbError.
QStringList upgradeDatabase(const db::Database& database);

// The same on a standalone file (which must exist) or a database on the server.
QStringList upgradeSqliteFile(const QString& path);
QStringList upgradePostgresDatabase(const db::PostgresSettings& settings);

}  // namespace schema
