#include "archivetools/query/ConditionQuery.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QRegularExpression>
#include <QSqlDriver>

#include "platform/batch/BatchTable.h"
#include "platform/db/DbError.h"
#include "platform/db/DriverHandle.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace archivetools {

namespace {

// Qt turns ":name" and "?" into parameters before the engine sees a statement. In the
// operator's text they would make the statement checked differently from the one that runs,
// so a condition holding one is refused (a cast such as "N::numeric" is no parameter).
bool holdsPlaceholder(const QString& condition) {
  static const QRegularExpression placeholder(QStringLiteral(R"(\?|(?<![^:]:):[\p{L}\p{N}_])"));
  return condition.contains(placeholder);
}

// The caller's ":name" parameters written as PostgreSQL's $1, $2 ..., numbered on from
// `next` in the order they stand, as the driver numbers them.
QString numberedParameters(const QString& text, int& next) {
  static const QRegularExpression named(QStringLiteral(R"((?<!:):[A-Za-z_][A-Za-z0-9_]*)"));
  QString result;
  qsizetype from = 0;
  for (auto match = named.globalMatch(text); match.hasNext();) {
    const QRegularExpressionMatch found = match.next();
    result += text.mid(from, found.capturedStart() - from) + QStringLiteral("$%1").arg(next++);
    from = found.capturedEnd();
  }
  return result + text.mid(from);
}

[[noreturn]] void refuse(const QString& why) {
  throw db::DbError(why);
}

// The server parses the text as one statement (a prepared statement cannot hold two) without
// running it.
void requireOneStatementOnPostgres(const db::Database& database, const QString& text) {
  pg_conn* connection = db::postgresConnection(database.connection().driver());
  if (!connection) refuse(QStringLiteral("数据库没有连接！"));
  PGresult* result = PQprepare(connection, "", text.toUtf8().constData(), 0, nullptr);
  const bool prepared = result && PQresultStatus(result) == PGRES_COMMAND_OK;
  const QString message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
  PQclear(result);
  if (!prepared) refuse(message);
}

// SQLite compiles the first statement and says where the rest begins; there must be none.
void requireOneStatementOnSqlite(const db::Database& database, const QString& text) {
  sqlite3* connection = db::sqliteConnection(database.connection().driver());
  if (!connection) refuse(QStringLiteral("数据库没有连接！"));
  const QByteArray utf8 = text.toUtf8();
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  const int status = sqlite3_prepare_v2(connection, utf8.constData(), int(utf8.size()), &statement, &tail);
  const QString message = QString::fromUtf8(sqlite3_errmsg(connection));
  sqlite3_finalize(statement);
  if (status != SQLITE_OK || !statement) refuse(message);
  if (tail && !QByteArray(tail).trimmed().isEmpty()) refuse(QStringLiteral("查询条件只能是一个语句"));
}

// Writes are off on the SQLite connection while it lives, as they were before afterwards.
class SqliteQueryOnly {
 public:
  explicit SqliteQueryOnly(const db::Database& database) : database_(database) {
    wasOn_ = db::Query(database_, QStringLiteral("PRAGMA query_only")).scalar().toInt() != 0;
    if (!wasOn_) database_.execute(QStringLiteral("PRAGMA query_only = ON"));
  }
  ~SqliteQueryOnly() {
    if (wasOn_) return;
    try {
      database_.execute(QStringLiteral("PRAGMA query_only = OFF"));
    } catch (const db::DbError&) {
      // The connection is gone; a new one starts with writes on.
    }
  }
  SqliteQueryOnly(const SqliteQueryOnly&) = delete;
  SqliteQueryOnly& operator=(const SqliteQueryOnly&) = delete;

 private:
  db::Database database_;
  bool wasOn_ = false;
};

}  // namespace

ConditionQuery::ConditionQuery(platform::BatchTable& table) : table_(table) {}

bool ConditionQuery::open(const QString& before, const QString& condition, const QString& after,
                          const QVariantHash& parameters) {
  lastError_.clear();
  try {
    if (holdsPlaceholder(condition)) refuse(QStringLiteral("查询条件中不能有参数"));
    openReadOnly(before, condition, after, parameters);
    return true;
  } catch (const db::DbError& error) {
    lastError_ = error.text();
  } catch (const std::exception& error) {
    lastError_ = QString::fromLocal8Bit(error.what());
  }
  table_.close();
  return false;
}

void ConditionQuery::openReadOnly(const QString& before, const QString& condition, const QString& after,
                                  const QVariantHash& parameters) {
  const QString statement = before + condition + after;
  if (!table_.database().isPostgres()) {
    openOnSqlite(statement, parameters);
    return;
  }
  int next = 1;
  const QString beforeChecked = numberedParameters(before, next);
  const QString checked = beforeChecked + condition + numberedParameters(after, next);
  openOnPostgres(statement, checked, parameters);
}

void ConditionQuery::openOnPostgres(const QString& statement, const QString& checked,
                                    const QVariantHash& parameters) {
  const db::Database& database = table_.database();
  db::Transaction readOnly(database);  // never committed: it only reads
  database.execute(QStringLiteral("SET TRANSACTION READ ONLY"));
  requireOneStatementOnPostgres(database, checked);
  table_.open(statement, parameters);
}

void ConditionQuery::openOnSqlite(const QString& statement, const QVariantHash& parameters) {
  const db::Database& database = table_.database();
  requireOneStatementOnSqlite(database, statement);
  SqliteQueryOnly queryOnly(database);
  table_.open(statement, parameters);
}

}  // namespace archivetools
