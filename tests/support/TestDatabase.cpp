/*
 * Gives each test case a database of its own by copying a template that is built once per process.
 * For SQLite the template is a file the schema tool writes into a temporary folder; for PostgreSQL
 * it is a server database that each case clones with CREATE DATABASE … TEMPLATE. The templates
 * live in a function-local static, so only the first case of each engine pays for the schema. A
 * PostgreSQL failure is remembered, and later cases return at once with no connection, which the
 * macro turns into a fail or a skip.
 */
#include "support/TestDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <memory>

#include "platform/db/CommitOutcomeUnknown.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "schema/DatabaseCreator.h"

namespace testsupport {

namespace {

QString prefix() {
  // The process id keeps parallel test processes on one server apart: pid 4711 gives
  // "lt_4711_template" and cases "lt_4711_1", "lt_4711_2" and so on.
  return QStringLiteral("lt_%1").arg(QCoreApplication::applicationPid());
}

// Each process builds one database per engine with the schema tool and copies it for each
// case: a fresh database per case at the cost of a file copy or a template clone.
struct Templates {
  std::unique_ptr<QTemporaryDir> folder;
  QString sqliteFile;
  bool postgresMade = false;
  bool postgresFailed = false;
};

Templates& templates() {
  static Templates instance;
  return instance;
}

QString postgresTemplateName() {
  return prefix() + QStringLiteral("_template");
}

void dropPostgresTemplate() {
  // Only a template this process made is dropped; errors are ignored because the process is
  // already ending.
  if (!templates().postgresMade) return;
  try {
    db::PostgresSettings server = testServer();
    server.database = QStringLiteral("postgres");
    db::Database maintenance = db::Database::openPostgres(server);
    maintenance.execute(
        QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(postgresTemplateName()));
  } catch (const db::DbError&) {
  }
}

QString sqliteTemplate() {
  Templates& made = templates();
  // An empty path means not built yet; the folder stays in the static, so the file lasts until the
  // process exits.
  if (made.sqliteFile.isEmpty()) {
    made.folder = std::make_unique<QTemporaryDir>();
    const QString path = made.folder->filePath(QStringLiteral("template.db"));
    schema::createSqliteFile(path);
    made.sqliteFile = path;
  }
  return made.sqliteFile;
}

bool ensurePostgresTemplate() {
  Templates& made = templates();
  if (made.postgresMade) return true;
  // No retry after a failure, so later cases do not each wait out the connect timeout again.
  if (made.postgresFailed) return false;
  try {
    db::PostgresSettings settings = testServer();
    settings.database = postgresTemplateName();
    // A database of that name already on the server is dropped first, so the schema is always
    // built afresh.
    if (schema::postgresDatabaseExists(settings)) {
      db::PostgresSettings server = settings;
      server.database = QStringLiteral("postgres");
      db::Database::openPostgres(server).execute(
          QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(settings.database));
    }
    schema::createPostgresDatabase(settings);
    made.postgresMade = true;
    // Runs when the QCoreApplication is destroyed, once, since this line is reached only on the
    // first success.
    qAddPostRoutine(dropPostgresTemplate);
  } catch (const db::DbError& error) {
    // The error becomes a warning and a false result; the caller then leaves its connection
    // closed.
    qWarning("PostgreSQL test server: %s", qPrintable(error.text()));
    made.postgresFailed = true;
  }
  return made.postgresMade;
}

}  // namespace

void addEngineRows() {
  QTest::addColumn<int>("engine");
  QTest::newRow("sqlite") << static_cast<int>(db::Dialect::Sqlite);
  QTest::newRow("postgres") << static_cast<int>(db::Dialect::Postgres);
}

db::Dialect currentEngine() {
  const QString tag = QString::fromUtf8(QTest::currentDataTag());
  // "postgres" or "postgres:case" gives PostgreSQL; any other tag, an empty one included, gives
  // SQLite.
  return tag.section(QLatin1Char(':'), 0, 0) == QLatin1String("postgres") ? db::Dialect::Postgres
                                                                          : db::Dialect::Sqlite;
}

db::PostgresSettings testServer() {
  db::PostgresSettings settings;
  settings.host = qEnvironmentVariable("LIBRARY_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
  settings.port = qEnvironmentVariableIntValue("LIBRARY_TEST_PG_PORT");
  // An unset or non-numeric variable reads as 0.
  if (settings.port == 0) settings.port = 5432;
  settings.user = qEnvironmentVariable("LIBRARY_TEST_PG_USER", QStringLiteral("postgres"));
  settings.password = qEnvironmentVariable("LIBRARY_TEST_PG_PASSWORD");
  settings.connectTimeoutSeconds = 5;
  return settings;
}

TestDatabase::TestDatabase(db::Dialect dialect) : dialect_(dialect) {
  static QAtomicInt counter;
  // The first case gets number 1; the counter is atomic, so two threads never get the same name.
  const int number = counter.fetchAndAddRelaxed(1) + 1;
  if (dialect == db::Dialect::Sqlite) {
    folder_ = std::make_unique<QTemporaryDir>();
    sqlitePath_ = folder_->filePath(QStringLiteral("Book.db"));
    // The destination is in a new empty folder, so the copy fails only on a real file error, and
    // then the whole run stops.
    if (!QFile::copy(sqliteTemplate(), sqlitePath_)) qFatal("cannot copy the SQLite template");
    database_ = db::Database::openSqlite(sqlitePath_);
    return;
  }
  // Leaves database_ closed and settings_.database empty, so ready() is false and the destructor
  // drops nothing.
  if (!ensurePostgresTemplate()) return;
  settings_ = testServer();
  settings_.database = prefix() + QStringLiteral("_%1").arg(number);
  db::PostgresSettings server = settings_;
  server.database = QStringLiteral("postgres");
  db::Database maintenance = db::Database::openPostgres(server);
  maintenance.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(settings_.database));
  maintenance.execute(
      QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(settings_.database, postgresTemplateName()));
  database_ = db::Database::openPostgres(settings_);
}

TestDatabase::~TestDatabase() {
  // The case's own connection is closed before its database is dropped.
  database_ = db::Database();
  if (dialect_ != db::Dialect::Postgres || settings_.database.isEmpty()) return;
  try {
    db::PostgresSettings server = settings_;
    server.database = QStringLiteral("postgres");
    db::Database::openPostgres(server).execute(
        QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(settings_.database));
  } catch (const db::DbError&) {
  }
}

db::Database TestDatabase::openAnother() const {
  return dialect_ == db::Dialect::Sqlite ? db::Database::openSqlite(sqlitePath_)
                                         : db::Database::openPostgres(settings_);
}

void TestDatabase::loseNextCommitAnswer(const db::Database& database, std::function<bool()> when) const {
  // Shared, so the one-shot flag is the same in every copy of the hook; an empty `when` makes the
  // very next commit qualify.
  auto lost = std::make_shared<bool>(false);
  // By address: a copy would keep the connection alive from inside itself.
  const db::Database* target = &database;
  database.setBeforeCommit([this, target, when = std::move(when), lost] {
    if (*lost || (when && !when())) return;
    *lost = true;
    if (dialect_ == db::Dialect::Postgres) {
      // The session is killed before COMMIT goes out, so that commit meets a dead connection and
      // nothing is committed.
      endSessionOf(*target);
      return;
    }
    // SQLite commits for real and then reports the outcome as unknown, so the caller must cope
    // with data that did land.
    target->execute(QStringLiteral("COMMIT"));
    throw db::CommitOutcomeUnknown();
  });
}

void TestDatabase::endSessionOf(const db::Database& database) const {
  const int session = db::Query(database, QStringLiteral("SELECT pg_backend_pid()")).scalar().toInt();
  // Sent on a fresh connection, since the session cannot end itself; the timeout of 10000 ms makes
  // the call wait until the backend has gone.
  db::Query(openAnother(), QStringLiteral("SELECT pg_terminate_backend(?, 10000)")).add(session).exec();
}

}  // namespace testsupport
