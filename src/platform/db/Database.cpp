#include "platform/db/Database.h"

#include <libpq-fe.h>

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/DriverHandle.h"

namespace db {

struct Database::Connection {
  QString name;
  Dialect dialect = Dialect::Sqlite;
  int transactionDepth = 0;
  std::vector<QSqlQuery> keptStatements;

  ~Connection() {
    keptStatements.clear();
    {
      QSqlDatabase database = QSqlDatabase::database(name, false);
      if (database.isOpen()) database.close();
    }
    QSqlDatabase::removeDatabase(name);
  }
};

namespace {

QString nextConnectionName() {
  static QAtomicInt counter;
  return QStringLiteral("library-connection-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

}  // namespace

Database::Database(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}

Database Database::openSqlite(const QString& path) {
  const QFileInfo file(path);
  if (!file.exists() || !file.isFile()) throw DbError(QStringLiteral("数据库文件不存在：%1").arg(path));

  auto connection = std::make_shared<Connection>();
  connection->name = nextConnectionName();
  connection->dialect = Dialect::Sqlite;
  QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection->name);
  // mode=rw: SQLite itself refuses to create a file that vanished after the check above.
  QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
  url.setQuery(QStringLiteral("mode=rw"));
  database.setDatabaseName(url.toString(QUrl::FullyEncoded));
  database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=30000"));
  if (!database.open()) throw DbError(describe(database.lastError()));

  Database result(connection);
  // Opening is lazy in SQLite: reading the catalogue proves the file is a database.
  result.execute(QStringLiteral("SELECT count(*) FROM sqlite_master"));
  result.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
  return result;
}

Database Database::openPostgres(const PostgresSettings& settings) {
  auto connection = std::make_shared<Connection>();
  connection->name = nextConnectionName();
  connection->dialect = Dialect::Postgres;
  QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection->name);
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
  result.execute(QStringLiteral("SET client_min_messages = warning"));
  return result;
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
  if (!connection_) throw DbError(QStringLiteral("数据库未连接"));
  QSqlQuery query(connection());
  if (!query.exec(statement)) throw DbError(describe(query.lastError()));
}

void Database::adjustTransactionDepth(int delta) const {
  connection_->transactionDepth += delta;
}

int Database::transactionDepth() const {
  return connection_ ? connection_->transactionDepth : 0;
}

bool Database::mayFreeStatementNow() const {
  if (!connection_ || connection_->dialect != Dialect::Postgres || connection_->transactionDepth == 0)
    return true;
  // A refused statement whose results the driver has not yet read leaves the connection
  // busy, and the transaction's state unknown until then.
  const QSqlDatabase database = connection();
  const PGconn* handle = postgresConnection(database.driver());
  return !handle || PQtransactionStatus(handle) == PQTRANS_INTRANS;
}

void Database::keepUntilTransactionEnds(QSqlQuery&& statement) const {
  if (connection_) connection_->keptStatements.push_back(std::move(statement));
}

void Database::releaseKeptStatements() const {
  if (connection_) connection_->keptStatements.clear();
}

}  // namespace db
