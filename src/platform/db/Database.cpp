#include "platform/db/Database.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <utility>

#include "platform/db/DatabaseFiles.h"
#include "platform/db/DbError.h"
#include "platform/db/DriverHandle.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/StatementCache.h"

namespace db {

namespace {

QString nextConnectionName() {
  static QAtomicInt counter;
  return QStringLiteral("library-connection-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// Closed and removed before its statements go: they then die with the driver, without a round
// trip each to free them on the server.
void removeConnection(const QString& name) {
  {
    QSqlDatabase database = QSqlDatabase::database(name, false);
    if (database.isOpen()) database.close();
  }
  QSqlDatabase::removeDatabase(name);
}

bool isBusy(const QSqlError& error) {
  const int code = error.nativeErrorCode().toInt() & 0xff;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

bool folderIsWritable(const QFileInfo& file) {
  return faccessat(AT_FDCWD, QFile::encodeName(file.absolutePath()).constData(), W_OK, AT_EACCESS) == 0;
}

constexpr int defaultBusyTimeoutMilliseconds = 30000;

}  // namespace

struct Database::Connection {
  QString name;
  Dialect dialect = Dialect::Sqlite;
  int transactionDepth = 0;
  StatementCache statements;
  int statementsLent = 0;
  // Counts reconnections: a statement lent before one belongs to a driver that is gone.
  quint64 generation = 0;
  std::function<void()> beforeCommit;
  const void* unfinishedReadOwner = nullptr;
  std::function<void()> finishUnfinishedRead;
  // The named connection's driver, kept at hand: every statement asks for it, and finding the
  // connection by name takes a lock shared by every thread.
  QSqlDriver* driver = nullptr;
  // The SQLite file as the engine names it, while this connection has it open.
  QString databaseFile;

  ~Connection() {
    removeConnection(name);
    statements.clear();
    if (!databaseFile.isEmpty()) DatabaseFiles::closed(databaseFile);
  }
};

Database::Database(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}

namespace {

QString sqliteUri(const QFileInfo& file, const QString& options) {
  QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
  url.setQuery(options);
  return url.toString(QUrl::FullyEncoded);
}

}  // namespace

Database Database::openSqlite(const QString& path) {
  const QFileInfo file(path);
  if (!file.exists() || !file.isFile()) throw DbError(QStringLiteral("数据库文件不存在：%1").arg(path));
  // mode=rw: SQLite itself refuses to create a file that vanished after the check above; a
  // file the workstation may not write opens for reading.
  try {
    return openSqliteUri(sqliteUri(file, QStringLiteral("mode=rw")));
  } catch (const DbError&) {
    // Reading a write-ahead-log file needs an index file beside it; where the folder cannot
    // take one, nobody here can change the file either, so it is read as it stands.
    if (folderIsWritable(file)) throw;
    return openSqliteUri(sqliteUri(file, QStringLiteral("mode=ro&immutable=1")));
  }
}

Database Database::openSqliteUri(const QString& uri) {
  auto connection = std::make_shared<Connection>();
  connection->name = nextConnectionName();
  connection->dialect = Dialect::Sqlite;
  QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection->name);
  connection->driver = database.driver();
  database.setDatabaseName(uri);
  database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
  if (!database.open()) throw DbError(describe(database.lastError()));
  Database result(connection);
  result.prepareSession();
  return result;
}

Database Database::openPostgres(const PostgresSettings& settings) {
  auto connection = std::make_shared<Connection>();
  connection->name = nextConnectionName();
  connection->dialect = Dialect::Postgres;
  PostgresDriver::registerOnce();
  QSqlDatabase database = QSqlDatabase::addDatabase(PostgresDriver::driverName(), connection->name);
  connection->driver = database.driver();
  database.setHostName(settings.host);
  if (settings.port > 0) database.setPort(settings.port);
  database.setDatabaseName(settings.database);
  if (!settings.osAuthentication) {
    database.setUserName(settings.user);
    database.setPassword(settings.password);
  }
  database.setConnectOptions(
      // A time-out of 0 waits without limit, as it did on the original connection.
      QStringLiteral("connect_timeout=%1").arg(qMax(0, settings.connectTimeoutSeconds)));
  if (!database.open()) throw DbError(describe(database.lastError()));
  Database result(connection);
  result.prepareSession();
  return result;
}

std::function<Database()> Database::opener() const {
  if (!connection_) return []() -> Database { throw failure::notConnected(); };
  return [source = connection_->name, dialect = connection_->dialect] {
    auto connection = std::make_shared<Connection>();
    connection->name = nextConnectionName();
    connection->dialect = dialect;
    // The overload by name clones from any thread.
    QSqlDatabase database = QSqlDatabase::cloneDatabase(source, connection->name);
    connection->driver = database.driver();
    if (!database.open()) {
      // The same settings opened the first connection: a server that refuses now is out of reach.
      if (dialect == Dialect::Postgres) throw failure::serverUnreachable();
      throw DbError(describe(database.lastError()));
    }
    Database result(connection);
    result.prepareSession();
    return result;
  };
}

void Database::prepareSession() const {
  if (connection_->dialect == Dialect::Postgres) {
    execute(QStringLiteral("SET client_min_messages = warning"));
    return;
  }
  sqlite3* handle = sqliteConnection(connection_->driver);
  setBusyTimeout(defaultBusyTimeoutMilliseconds);
  if (handle && connection_->databaseFile.isEmpty()) {
    if (const char* file = sqlite3_db_filename(handle, "main"); file && *file) {
      connection_->databaseFile = QString::fromUtf8(file);
      DatabaseFiles::opened(connection_->databaseFile);
    }
  }
  // Opening is lazy in SQLite: reading the catalogue proves the file is a database.
  QSqlQuery catalogue(connection());
  if (!catalogue.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !catalogue.next())
    fail(catalogue.lastError());
  const bool empty = catalogue.value(0).toInt() == 0;
  catalogue.finish();
  execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
  // A register's ORDER BY over a large table sorts in memory instead of spilling to files.
  execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
  setLargePageCache(true);
  // Write-ahead log: readers never wait for a writer, and a commit costs one sync, which FULL
  // makes sure of (nothing committed is lost on a crash). The log is folded back into the
  // file every thousand pages and cut back to 64 MB after that.
  execute(QStringLiteral("PRAGMA synchronous = FULL"));
  // An empty file stays as it is: only the schema tool makes a database.
  if (!empty && handle && sqlite3_db_readonly(handle, "main") == 0) {
    switchToWriteAheadLog();
    execute(QStringLiteral("PRAGMA wal_autocheckpoint = 1000"));
    execute(QStringLiteral("PRAGMA journal_size_limit = 67108864"));
  }
}

void Database::switchToWriteAheadLog() const {
  QSqlQuery mode(connection());
  if (mode.exec(QStringLiteral("PRAGMA journal_mode")) && mode.next() &&
      mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
    return;
  mode.finish();
  // The switch needs the file to itself: while an older workstation still has it open in the
  // old mode, it is left for a later opening rather than waited for.
  setBusyTimeout(1000);
  try {
    execute(QStringLiteral("PRAGMA journal_mode = WAL"));
  } catch (const DbError&) {
  }
  setBusyTimeout(defaultBusyTimeoutMilliseconds);
}

bool Database::isOpen() const {
  return connection_ && connection().isOpen();
}

Dialect Database::dialect() const {
  return connection_ ? connection_->dialect : Dialect::Sqlite;
}

QSqlDatabase Database::connection() const {
  if (!connection_) return {};
  return QSqlDatabase::database(connection_->name, false);
}

void Database::execute(const QString& statement) const {
  ensureUsable();
  QSqlQuery query(connection());
  if (!query.exec(statement)) fail(query.lastError());
}

void Database::beginTransaction() const {
  if (connection_->dialect == Dialect::Sqlite) {
    execute(QStringLiteral("BEGIN IMMEDIATE"));
    return;
  }
  ensureUsable();
  static_cast<const PostgresDriver*>(connection_->driver)->beginWithNextStatement();
}

bool Database::dropUnsentBegin() const {
  return connection_ && connection_->dialect == Dialect::Postgres && connection_->driver &&
         static_cast<const PostgresDriver*>(connection_->driver)->dropHeldBackBegin();
}

void Database::adjustTransactionDepth(int delta) const {
  connection_->transactionDepth += delta;
}

int Database::statementsLent() const {
  return connection_ ? connection_->statementsLent : 0;
}

int Database::transactionDepth() const {
  return connection_ ? connection_->transactionDepth : 0;
}

void Database::setLargePageCache(bool large) const {
  if (!connection_ || connection_->dialect != Dialect::Sqlite) return;
  finishUnfinishedRead();
  // Sizes in KiB. A failure only costs memory or speed, and a restore must not throw.
  QSqlQuery pragma(connection());
  pragma.exec(large ? QStringLiteral("PRAGMA cache_size = -65536")
                    : QStringLiteral("PRAGMA cache_size = -2048"));
}

int Database::setLikePatternLimit(int bytes) const {
  if (!connection_ || connection_->dialect != Dialect::Sqlite) return -1;
  sqlite3* handle = sqliteConnection(connection().driver());
  return handle ? sqlite3_limit(handle, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, bytes) : -1;
}

void Database::setBusyTimeout(int milliseconds) const {
  if (!connection_ || connection_->dialect != Dialect::Sqlite) return;
  // SQLite's own wait: sleeps of 1, 2, 5 and 10 ms growing to 100 ms. Under many writers the
  // one holding the lock goes on with its next transactions while the others sleep, and eight
  // desks lend together at about one desk's rate. Each change of writer costs the next one its
  // page cache, so waking sooner loses: steps of a quarter to 16 ms gave 0.8-0.9 of that rate,
  // and a mutex that woke each waiter the moment the holder let go gave 0.7-0.85.
  if (sqlite3* handle = sqliteConnection(connection_->driver)) sqlite3_busy_timeout(handle, milliseconds);
}

void Database::setBeforeCommit(std::function<void()> hook) const {
  if (connection_) connection_->beforeCommit = std::move(hook);
}

void Database::setUnfinishedRead(const void* owner, std::function<void()> finish) const {
  if (!connection_) return;
  if (connection_->unfinishedReadOwner != owner) finishUnfinishedRead();
  connection_->unfinishedReadOwner = owner;
  connection_->finishUnfinishedRead = std::move(finish);
}

void Database::clearUnfinishedRead(const void* owner) const {
  if (!connection_ || connection_->unfinishedReadOwner != owner) return;
  connection_->unfinishedReadOwner = nullptr;
  connection_->finishUnfinishedRead = {};
}

void Database::finishUnfinishedRead() const {
  if (!connection_->finishUnfinishedRead) return;
  // Cleared first: the reader's own statements must not come back here.
  const std::function<void()> finish = std::exchange(connection_->finishUnfinishedRead, {});
  connection_->unfinishedReadOwner = nullptr;
  finish();
}

void Database::runBeforeCommit() const {
  if (connection_ && connection_->beforeCommit) connection_->beforeCommit();
}

bool Database::connectionLost() const {
  return connection_ && connection_->dialect == Dialect::Postgres &&
         postgresConnectionLost(postgresConnection(connection_->driver));
}

void Database::ensureUsable() const {
  if (!connection_) throw failure::notConnected();
  finishUnfinishedRead();
  if (!connectionLost()) return;
  // Inside a transaction the server has already thrown the work away; a statement still
  // reading from the old connection would read from nothing.
  if (connection_->transactionDepth > 0 || connection_->statementsLent > 0)
    throw failure::serverUnreachable();
  reconnect();
}

void Database::reconnect() const {
  Connection& current = *connection_;
  const QString fresh = nextConnectionName();
  QSqlDatabase::cloneDatabase(current.name, fresh);
  removeConnection(current.name);
  current.statements.clear();
  ++current.generation;
  current.name = fresh;
  QSqlDatabase database = connection();
  current.driver = database.driver();
  if (!database.open()) throw failure::serverUnreachable();
  prepareSession();
}

void Database::fail(const QSqlError& error) const {
  if (connectionLost()) throw failure::serverUnreachable();
  if (connection_ && connection_->dialect == Dialect::Sqlite && isBusy(error)) throw failure::busy();
  // PostgreSQL's SQLSTATE goes with it: some failures are told apart by it.
  const bool postgres = connection_ && connection_->dialect == Dialect::Postgres;
  throw DbError(describe(error), DbError::Words::Engine, postgres ? error.nativeErrorCode() : QString());
}

bool Database::mayFreeStatementNow() const {
  if (connection_->dialect != Dialect::Postgres || connection_->transactionDepth == 0) return true;
  // A refused statement whose results the driver has not yet read leaves the connection
  // busy, and the transaction's state unknown until then.
  const PGconn* handle = postgresConnection(connection_->driver);
  return !handle || PQtransactionStatus(handle) == PQTRANS_INTRANS;
}

PreparedStatement Database::borrowStatement(const QString& text, quint64& generation) const {
  PreparedStatement statement = connection_->statements.take(text);
  if (!statement) {
    statement.query = std::make_unique<QSqlQuery>(connection());
    statement.query->setForwardOnly(true);
    // A statement the server refused is not kept: it would fail again.
    if (!statement.query->prepare(text)) fail(statement.query->lastError());
  }
  statement.query->setNumericalPrecisionPolicy(connection_->driver->numericalPrecisionPolicy());
  generation = connection_->generation;
  ++connection_->statementsLent;
  return statement;
}

void Database::returnStatement(const QString& text, PreparedStatement statement, quint64 generation) const {
  --connection_->statementsLent;
  if (generation != connection_->generation) return;
  // Ends a half-read result (SQLite would hold its read snapshot) and starts the positional
  // bindings afresh for the next Query.
  statement.query->finish();
  connection_->statements.give(text, std::move(statement), mayFreeStatementNow());
}

}  // namespace db
