/*
 * Gives the shell tests their PostgreSQL test server: a superuser connection to the "postgres"
 * database, a one-off probe of whether it answers, and a password login role named after the
 * process. The role is dropped and re-created on first use and dropped again when the application
 * ends. passwordLogin() calls ensureRole() before handing out settings, so every test that logs in
 * finds the role already there.
 */
#include "ShellTestServer.h"

#include <QCoreApplication>

#include "platform/db/DbError.h"
#include "support/TestDatabase.h"

namespace shelltest {

namespace {

// Set only after CREATE ROLE succeeds, so the cleanup step never drops a role this process did not
// make.
bool roleMade = false;

void dropRole() {
  if (!roleMade) return;
  // Errors are swallowed because this runs during application shutdown, where there is no test
  // left to fail.
  try {
    maintenanceConnection().execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(roleName()));
  } catch (const db::DbError&) {
  }
}

}  // namespace

db::Database maintenanceConnection() {
  db::PostgresSettings settings = testsupport::testServer();
  settings.database = QStringLiteral("postgres");
  return db::Database::openPostgres(settings);
}

bool serverReachable() {
  // Probed once per process through a static local, so a missing server costs one time-out and one
  // warning, not one per test.
  static const bool reachable = [] {
    try {
      return maintenanceConnection().isOpen();
    } catch (const db::DbError& error) {
      qWarning("PostgreSQL test server: %s", qPrintable(error.text()));
      return false;
    }
  }();
  return reachable;
}

QString roleName() {
  // The process id keeps test runs that share a server apart, e.g. pid 4242 gives lt_startup_4242.
  return QStringLiteral("lt_startup_%1").arg(QCoreApplication::applicationPid());
}

QString rolePassword() {
  return QStringLiteral("p;w=1 x'");
}

void ensureRole() {
  if (roleMade) return;
  const db::Database server = maintenanceConnection();
  // A role left behind by an earlier process with the same pid is dropped first, so CREATE ROLE
  // cannot fail on a duplicate.
  server.execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(roleName()));
  // In SQL the doubled quote is one quote, so this password equals rolePassword() character for
  // character.
  server.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'p;w=1 x'''").arg(roleName()));
  roleMade = true;
  // Runs dropRole when the QCoreApplication is destroyed.
  qAddPostRoutine(dropRole);
}

QString tcpDataSource() {
  return QStringLiteral("127.0.0.1:%1").arg(testsupport::testServer().port);
}

QString socketDataSource() {
  const QString folder = qEnvironmentVariable("LIBRARY_TEST_PG_SOCKET");
  if (folder.isEmpty()) return {};
  return QStringLiteral("%1:%2").arg(folder).arg(testsupport::testServer().port);
}

shell::DbLinkSettings passwordLogin() {
  ensureRole();
  shell::DbLinkSettings settings;
  settings.connDbType = QStringLiteral("2");
  settings.connTimeOut = QStringLiteral("10");
  settings.dataBaseName = QStringLiteral("postgres");
  settings.userId = roleName();
  settings.password = rolePassword();
  settings.dataSource = tcpDataSource();
  return settings;
}

void dropDatabase(const QString& name) {
  QString quoted = name;
  // Double quotes inside the name are doubled for a quoted identifier, e.g. a"b becomes "a""b".
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  maintenanceConnection().execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(quoted));
}

}  // namespace shelltest
