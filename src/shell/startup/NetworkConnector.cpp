/*
 * Opens the network edition's PostgreSQL database from DbLinkSettings and turns failures into
 * messages for the operator. connect makes one direct attempt, and only under the operating-system
 * login does a failure lead to installAndConnect. That path connects to the "postgres" maintenance
 * database, creates the target from its script if the server lacks it, and then tries again.
 * Messages put the meaning of a server probe above the library's own text.
 */
#include "shell/startup/NetworkConnector.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/ServerProbe.h"
#include "shell/startup/MissingDatabaseInstaller.h"

namespace shell {

namespace {

const QString kMaintenanceDatabase = QStringLiteral("postgres");

bool serverHolds(const db::Database& server, const QString& database) {
  // The name is bound as a parameter, not pasted into the query.
  db::Query query(server, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :name"));
  query.bind(QStringLiteral(":name"), database);
  // The scalar is null when no row matches, meaning the server has no such database.
  return !query.scalar().isNull();
}

QString inOperatorsWords(db::ServerAnswer answer) {
  switch (answer) {
    // The server answers, so the failure lies in the account, password or database name.
    case db::ServerAnswer::Accepting:
      return QStringLiteral("数据库服务器拒绝了连接：请检查登录账户、用户密码和数据库名！");
    case db::ServerAnswer::NotNow:
      return QStringLiteral("数据库服务器正在启动或关闭，请稍后再试！");
    case db::ServerAnswer::NoResponse:
      return QStringLiteral("无法连接数据库服务器：请检查服务器名，并确认数据库服务器已经启动！");
    // BadSettings falls through to the message after the switch, which also covers any other
    // value.
    case db::ServerAnswer::BadSettings:
      break;
  }
  return QStringLiteral("服务器名无法使用：请检查服务器名！");
}

// The server's or the client library's own text, often English, goes on a line of its own under
// what it means to the operator.
QString connectionFailure(const db::DbError& error, const db::PostgresSettings& target) {
  // An error already worded for the operator is shown as it is, without probing the server.
  if (error.isForOperator()) return error.text();
  return inOperatorsWords(db::probeServer(target)) + QLatin1Char('\n') + error.text();
}

}  // namespace

NetworkConnector::NetworkConnector(QString programFolder) : programFolder_(std::move(programFolder)) {}

ConnectionAttempt NetworkConnector::connect(const DbLinkSettings& settings) const {
  db::PostgresSettings target;
  try {
    // A bad time-out fails before any connection attempt, and its text is shown alone.
    target = settings.postgresSettings(settings.dataBaseName);
  } catch (const db::DbError& error) {
    return {{}, error.text()};
  }
  try {
    return {db::Database::openPostgres(target), {}};
  } catch (const db::DbError& error) {
    // Under password login nothing is created; the first failure is final.
    if (!settings.usesOsLogin()) return {{}, connectionFailure(error, target)};
    // The lambda captures the caught error by reference. That reference stays valid because
    // installAndConnect runs inside this handler.
    return installAndConnect(settings, [&error, &target] { return connectionFailure(error, target); });
  }
}

ConnectionAttempt NetworkConnector::installAndConnect(const DbLinkSettings& settings,
                                                      const std::function<QString()>& firstFailure) const {
  // connect has already parsed the time-out, so these two calls cannot throw here.
  const db::PostgresSettings maintenance = settings.postgresSettings(kMaintenanceDatabase);
  const db::PostgresSettings target = settings.postgresSettings(settings.dataBaseName);
  db::Database server;
  try {
    server = db::Database::openPostgres(maintenance);
  } catch (const db::DbError& error) {
    return {{}, connectionFailure(error, maintenance)};
  }
  try {
    if (!serverHolds(server, settings.dataBaseName)) {
      const MissingDatabaseInstaller installer(programFolder_);
      const QString script = installer.scriptFor(settings.dataBaseName);
      // The database is missing and cannot be built, so the first attempt's failure is what the
      // operator sees.
      if (script.isEmpty()) return {{}, firstFailure()};
      // When the database already exists, nothing is installed and the retry below reports its own
      // failure.
      installer.install(server, target, script);
    }
  } catch (const db::DbError& error) {
    return {{}, QStringLiteral("创建数据库失败！") + QLatin1Char('\n') + error.text()};
  }
  // The maintenance connection is replaced by an empty one before the target is opened again.
  server = {};
  try {
    return {db::Database::openPostgres(target), {}};
  } catch (const db::DbError& error) {
    return {{}, connectionFailure(error, target)};
  }
}

}  // namespace shell
