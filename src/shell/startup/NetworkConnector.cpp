#include "shell/startup/NetworkConnector.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "shell/startup/MissingDatabaseInstaller.h"

namespace shell {

namespace {

const QString kMaintenanceDatabase = QStringLiteral("postgres");

bool serverHolds(const db::Database& server, const QString& database) {
  db::Query query(server, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :name"));
  query.bind(QStringLiteral(":name"), database);
  return !query.scalar().isNull();
}

}  // namespace

NetworkConnector::NetworkConnector(QString programFolder) : programFolder_(std::move(programFolder)) {}

ConnectionAttempt NetworkConnector::connect(const DbLinkSettings& settings) const {
  QString failure;
  try {
    return {db::Database::openPostgres(settings.postgresSettings(settings.dataBaseName)), {}};
  } catch (const db::DbError& error) {
    failure = error.text();
  }
  if (!settings.usesOsLogin()) return {{}, failure};
  return installAndConnect(settings, failure);
}

ConnectionAttempt NetworkConnector::installAndConnect(const DbLinkSettings& settings,
                                                      const QString& firstFailure) const {
  try {
    {
      const db::Database server = db::Database::openPostgres(settings.postgresSettings(kMaintenanceDatabase));
      if (!serverHolds(server, settings.dataBaseName)) {
        const MissingDatabaseInstaller installer(programFolder_);
        const QString script = installer.scriptFor(settings.dataBaseName);
        if (script.isEmpty()) return {{}, firstFailure};
        installer.install(server, settings.postgresSettings(settings.dataBaseName), script);
      }
    }
    return {db::Database::openPostgres(settings.postgresSettings(settings.dataBaseName)), {}};
  } catch (const db::DbError& error) {
    return {{}, error.text()};
  }
}

}  // namespace shell
