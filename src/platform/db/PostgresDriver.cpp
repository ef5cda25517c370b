/*
 * Runs a Qt SQL driver over a libpq connection, and its results are PostgresResult objects. open()
 * turns the connection arguments into libpq's keyword and value arrays, silences notices and looks
 * up the oids of citext. The driver holds state that all of its results share: which result is
 * still streaming rows, whether a transaction's BEGIN is held back, and which fixed statements are
 * already prepared under generated names. Before a result sends anything it calls
 * takeConnection(), which ends any stream, discards leftover results and sends a held-back BEGIN
 * unless the caller queues that BEGIN itself.
 */
#include "platform/db/PostgresDriver.h"

#include <libpq-fe.h>

#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/db/PostgresResult.h"
#include "platform/db/PostgresValues.h"

// Lets the libpq connection pointer travel in the QVariant that handle() returns.
Q_DECLARE_OPAQUE_POINTER(PGconn*)
Q_DECLARE_METATYPE(PGconn*)

namespace db {

namespace {

// The server's notices (a table that already exists, a transaction already under way) are not
// the operator's business; libpq would print them.
void ignoreNotice(void*, const char*) {}

// Splits options on ';' and trims each one, so "a=1; connect_timeout=5" gives 5. It returns -1
// when the key is absent, and open() then passes no timeout. A value that is not a number converts
// to 0.
int connectTimeout(const QString& options) {
  for (const QString& option : options.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString trimmed = option.trimmed();
    if (trimmed.startsWith(QLatin1String("connect_timeout=")))
      return trimmed.mid(int(qstrlen("connect_timeout="))).toInt();
  }
  return -1;
}

}  // namespace

QString PostgresDriver::driverName() {
  return QStringLiteral("LIBRARY_PG");
}

void PostgresDriver::registerOnce() {
  static std::once_flag registered;
  // call_once makes racing first calls register a single creator.
  std::call_once(registered, [] {
    QSqlDatabase::registerSqlDriver(driverName(), new QSqlDriverCreator<PostgresDriver>());
  });
}

PostgresDriver::PostgresDriver(QObject* parent) : QSqlDriver(parent) {}

// Closing here frees the libpq connection and cuts off a result that is still streaming.
PostgresDriver::~PostgresDriver() {
  close();
}

bool PostgresDriver::hasFeature(DriverFeature feature) const {
  switch (feature) {
    case Transactions:
    case QuerySize:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
    case LowPrecisionNumbers:
    case FinishQuery:
      return true;
    default:
      return false;
  }
}

bool PostgresDriver::open(const QString& database, const QString& user, const QString& password,
                          const QString& host, int port, const QString& options) {
  // Reopening never leaks the previous connection or its prepared names.
  close();
  std::vector<QByteArray> keywords;
  std::vector<QByteArray> values;
  // Empty arguments and a port of 0 or less are left out, so libpq falls back to its own defaults
  // for them.
  const auto add = [&](const char* keyword, const QString& value) {
    if (value.isEmpty()) return;
    keywords.emplace_back(keyword);
    values.push_back(value.toUtf8());
  };
  add("host", host);
  if (port > 0) add("port", QString::number(port));
  add("dbname", database);
  add("user", user);
  add("password", password);
  const int timeout = connectTimeout(options);
  if (timeout >= 0) add("connect_timeout", QString::number(timeout));
  add("client_encoding", QStringLiteral("UTF8"));
  // Dates in text (a cast, a simple statement) come as "2024-03-05".
  add("options", QStringLiteral("-c DateStyle=ISO,YMD"));
  // The pointers are taken only after every add, so the owning QByteArrays no longer move; each
  // array ends with the nullptr that PQconnectdbParams needs.
  std::vector<const char*> keywordPointers;
  std::vector<const char*> valuePointers;
  for (size_t i = 0; i < keywords.size(); ++i) {
    keywordPointers.push_back(keywords[i].constData());
    valuePointers.push_back(values[i].constData());
  }
  keywordPointers.push_back(nullptr);
  valuePointers.push_back(nullptr);
  connection_ = PQconnectdbParams(keywordPointers.data(), valuePointers.data(), 0);
  // errorOf(nullptr) reads the connection's message, so it must run before PQfinish.
  if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
    setLastError(errorOf(nullptr, QSqlError::ConnectionError));
    if (connection_) PQfinish(connection_);
    connection_ = nullptr;
    setOpenError(true);
    return false;
  }
  PQsetNoticeProcessor(connection_, &ignoreNotice, nullptr);
  readTextLikeTypes();
  setOpen(true);
  setOpenError(false);
  return true;
}

// citext gets its number when the extension is created, so each connection looks it up. If the
// extension is missing or the query fails, the list stays empty.
void PostgresDriver::readTextLikeTypes() {
  textLikeTypes_.clear();
  PGresult* types = PQexec(connection_, "SELECT oid FROM pg_type WHERE typname = 'citext'");
  if (PQresultStatus(types) == PGRES_TUPLES_OK)
    for (int row = 0; row < PQntuples(types); ++row)
      textLikeTypes_.push_back(QByteArray(PQgetvalue(types, row, 0)).toUInt());
  PQclear(types);
}

bool PostgresDriver::readsBinary(unsigned oid) const {
  return postgres::readsBinary(oid) ||
         std::find(textLikeTypes_.begin(), textLikeTypes_.end(), oid) != textLikeTypes_.end();
}

// A streaming result is cut off while the connection still exists, because cutting off reads that
// result's leftovers through it. The prepared names belonged to the closed session.
void PostgresDriver::close() {
  if (streaming_) streaming_->cutOff();
  streaming_ = nullptr;
  beginHeldBack_ = false;
  fixedStatements_.clear();
  if (connection_) PQfinish(connection_);
  connection_ = nullptr;
  setOpen(false);
}

QSqlResult* PostgresDriver::createResult() const {
  return new PostgresResult(this);
}

QVariant PostgresDriver::handle() const {
  return QVariant::fromValue(connection_);
}

// The counter is per driver and never reset; for example, the third call gives "library_3".
QByteArray PostgresDriver::nextStatementName() const {
  return "library_" + QByteArray::number(++statementsNamed_);
}

// If the text is unknown, its name is recorded and a Prepare is queued ahead of the execute. When
// either send fails, a name added by this call is erased, so the next call prepares again. A
// failed execute leaves an earlier name in place.
bool PostgresDriver::queueFixedStatement(const QByteArray& text, int count, const char* const* values,
                                         bool* preparing) const {
  auto known = fixedStatements_.find(text);
  *preparing = known == fixedStatements_.end();
  if (*preparing) {
    known = fixedStatements_.emplace(text, nextStatementName()).first;
    if (PQsendPrepare(connection_, known->second.constData(), text.constData(), 0, nullptr) != 1) {
      fixedStatements_.erase(known);
      return false;
    }
  }
  if (PQsendQueryPrepared(connection_, known->second.constData(), count, values, nullptr, nullptr, 0) == 1)
    return true;
  if (*preparing) fixedStatements_.erase(known);
  return false;
}

void PostgresDriver::preparationAnswered(const QByteArray& text, bool taken) const {
  if (!taken) fixedStatements_.erase(text);
}

bool PostgresDriver::takeConnection(bool keepBegin) const {
  if (PostgresResult* streaming = std::exchange(streaming_, nullptr)) streaming->cutOff();
  if (!connection_) return false;
  // Results a statement left behind would answer the next one.
  while (PGresult* left = PQgetResult(connection_)) PQclear(left);
  // With keepBegin, the held-back flag stays set for the caller to drop. Otherwise the flag is
  // cleared before BEGIN runs on its own, so a BEGIN that failed is not retried later.
  if (keepBegin || !dropHeldBackBegin()) return true;
  PGresult* begun = PQexec(connection_, "BEGIN");
  const bool ok = PQresultStatus(begun) == PGRES_COMMAND_OK;
  PQclear(begun);
  return ok;
}

void PostgresDriver::streamingEnded(const PostgresResult* result) const {
  if (streaming_ == result) streaming_ = nullptr;
}

QSqlError PostgresDriver::errorOf(PGresult* result, QSqlError::ErrorType type) const {
  QString text = result ? QString::fromUtf8(PQresultErrorMessage(result)).trimmed() : QString();
  if (text.isEmpty() && connection_) text = QString::fromUtf8(PQerrorMessage(connection_)).trimmed();
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  return QSqlError(QString(), text, type, state ? QString::fromLatin1(state) : QString());
}

// The table name goes in as parameter $1, so it needs no quoting. to_regclass yields null for an
// unknown table, which gives no rows and an empty record; attnum > 0 skips system columns.
QSqlRecord PostgresDriver::record(const QString& table) const {
  QSqlRecord fields;
  if (!connection_) return fields;
  takeConnection();
  const QByteArray name = table.toUtf8();
  const char* parameters[] = {name.constData()};
  PGresult* result =
      PQexecParams(connection_,
                   "SELECT a.attname, a.atttypid FROM pg_attribute a "
                   "WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped "
                   "ORDER BY a.attnum",
                   1, nullptr, parameters, nullptr, nullptr, 0);
  if (PQresultStatus(result) == PGRES_TUPLES_OK)
    for (int row = 0; row < PQntuples(result); ++row)
      fields.append(QSqlField(QString::fromUtf8(PQgetvalue(result, row, 0)),
                              postgres::fieldType(QByteArray(PQgetvalue(result, row, 1)).toUInt()), table));
  PQclear(result);
  return fields;
}

}  // namespace db
