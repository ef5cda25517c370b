/*
 * Reads the cells of an executed query straight from the engine behind a QSqlQuery. The
 * constructor picks the path: with an SQLite statement handle it takes and holds the connection's
 * mutex; with both a PostgreSQL result and connection it records the client encoding and the
 * driver's field types; otherwise every row goes through the QSqlQuery. next() advances the row on
 * the chosen path, cell() decodes the current row into a RawCell and marks what it does not handle
 * as Other, and value() gives that cell as a QVariant. next() must come before any cell() or
 * value(), and pause()/resume() bracket any wait between rows.
 */
#include "platform/batch/RawResult.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDate>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QtEndian>
#include <charconv>

#include "platform/db/DbError.h"
#include "platform/db/DriverHandle.h"
#include "platform/db/PostgresValues.h"

namespace platform {

namespace {

using namespace db::postgres;

// The handle is accepted under either of these type names.
PGresult* postgresResult(const QVariant& handle) {
  return db::handleOf<PGresult*>(handle, {"pg_result*", "PGresult*"});
}

// Reads exactly `count` ASCII digits as a number, and gives -1 as soon as one of them is not a
// digit: "07" gives 7, "0x" gives -1.
int digits(const char* text, int count) {
  int number = 0;
  for (int i = 0; i < count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    number = number * 10 + (text[i] - '0');
  }
  return number;
}

// "13:45:07" as milliseconds since midnight; -1 unless the text is exactly such a time.
int timeOfDay(const char* text) {
  // Reads eight characters, which the caller makes sure of (a timestamp text of 19 characters).
  // For example, "13:45:07" gives ((13 * 60 + 45) * 60 + 7) * 1000 = 49507000.
  if (text[2] != ':' || text[5] != ':') return -1;
  const int hour = digits(text, 2);
  const int minute = digits(text + 3, 2);
  const int second = digits(text + 6, 2);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return -1;
  return ((hour * 60 + minute) * 60 + second) * 1000;
}

// Other sends the caller to value() for this cell.
RawCell other() {
  return RawCell{RawCell::Type::Other, 0, 0, 0, {}};
}

}  // namespace

// For SQLite the lock is taken here through resume() and held until pause() or the destructor.
// PostgreSQL needs both a result handle and a connection; without either, the object stays
// indirect and reads through the query. The driver's field types are taken once, from the record.
RawResult::RawResult(QSqlQuery& query) : query_(query) {
  const QVariant handle = query.result() ? query.result()->handle() : QVariant();
  sqlite_ = db::handleOf<sqlite3_stmt*>(handle, {"sqlite3_stmt*"});
  if (sqlite_) {
    sqliteLock_ = sqlite3_db_mutex(sqlite3_db_handle(sqlite_));
    resume();
    return;
  }
  if (!postgresResult(handle)) return;
  const PGconn* connection = db::postgresConnection(query.driver());
  if (!connection) return;
  postgres_ = true;
  postgresUtf8_ = PQclientEncoding(connection) == pg_char_to_encoding("UTF8");
  const QSqlRecord record = query.record();
  for (int column = 0; column < record.count(); ++column)
    fieldTypes_.append(record.field(column).metaType().id());
}

// Lets go of the SQLite lock if it is still held, so a destroyed reader never keeps the connection
// locked.
RawResult::~RawResult() {
  pause();
}

// sqliteHeld_ makes a second pause() do nothing, so the mutex is never left more often than it was
// entered.
void RawResult::pause() {
  if (sqliteLock_ && sqliteHeld_) sqlite3_mutex_leave(sqliteLock_);
  sqliteHeld_ = false;
}

// A second resume() does not enter the mutex again; without a lock (PostgreSQL, other drivers),
// held stays false.
void RawResult::resume() {
  if (sqliteLock_ && !sqliteHeld_) sqlite3_mutex_enter(sqliteLock_);
  sqliteHeld_ = sqliteLock_ != nullptr;
}

// On SQLite the first call only reports whether exec() left a row: sqlite3_stmt_busy is nonzero
// while the statement stands on one. Later calls step the statement themselves.
bool RawResult::next() {
  if (sqlite_) {
    // The driver's exec() has stepped onto the first row already; after an empty result it
    // reset the statement, and another step would run it again.
    if (!sqliteStarted_) {
      sqliteStarted_ = true;
      return sqlite3_stmt_busy(sqlite_) != 0;
    }
    const int stepped = sqlite3_step(sqlite_);
    if (stepped == SQLITE_ROW) return true;
    if (stepped == SQLITE_DONE) return false;
    throw db::DbError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(sqlite_))));
  }
  if (!query_.next()) {
    // A failed fetch must not pass for the end of the rows.
    if (query_.lastError().isValid()) throw db::DbError(db::describe(query_.lastError()));
    return false;
  }
  // Without the engine path, the query has already moved to the row and value() reads it.
  if (!postgres_) return true;
  // The result handle is taken again for each row, as single-row mode gives a new result per row.
  result_ = postgresResult(query_.result()->handle());
  if (!result_) {
    // From here on every cell comes as Other, and value() reads it through the query.
    postgres_ = false;  // read through the query from here on
    return true;
  }
  // The whole result, or one row at a time (single-row mode).
  row_ = query_.at() < PQntuples(result_) ? query_.at() : 0;
  // Types and formats are read from the first row's result only and kept for the rest.
  if (oids_.isEmpty())
    for (int column = 0; column < PQnfields(result_); ++column) {
      oids_.append(PQftype(result_, column));
      binary_.append(PQfformat(result_, column) == 1);
    }
  return true;
}

// next() must have been called and given true before this is called.
RawCell RawResult::cell(int column) const {
  if (sqlite_) return sqliteCell(column);
  if (postgres_) return postgresCell(column);
  return other();
}

// The text view points into SQLite's memory and is valid only until the next step. Blobs fall to
// Other and are read through value().
RawCell RawResult::sqliteCell(int column) const {
  // Read under the connection's lock (held since construction), as SQLite asks of a value.
  sqlite3_value* value = sqlite3_column_value(sqlite_, column);
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
      return RawCell{};
    case SQLITE_INTEGER:
      return RawCell{RawCell::Type::Integer, sqlite3_value_int64(value), 0, 0, {}};
    case SQLITE_FLOAT:
      return RawCell{RawCell::Type::Real, 0, sqlite3_value_double(value), 0, {}};
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      return RawCell{RawCell::Type::Text, 0, 0, 0, QByteArrayView(text, sqlite3_value_bytes(value))};
    }
    default:
      return other();
  }
}

// A width other than the type's gives Other rather than misreading the bytes. Dates are days
// counted from epochJulianDay; timestamps are microseconds from the same point, divided rounding
// down. For example, -1 microsecond gives days = -1 and rest = 86399999999, that is msecs 86399999
// on the day before. Sub-millisecond digits are dropped.
RawCell RawResult::postgresBinaryCell(int column, const char* bytes, int length) const {
  const QByteArrayView value(bytes, length);
  switch (oids_.value(column)) {
    case int2Oid:
      if (length != 2) return other();
      return RawCell{RawCell::Type::Integer, qFromBigEndian<qint16>(bytes), 0, 0, {}};
    case int4Oid:
      if (length != 4) return other();
      return RawCell{RawCell::Type::Integer, qFromBigEndian<qint32>(bytes), 0, 0, {}};
    case int8Oid:
      if (length != 8) return other();
      return RawCell{RawCell::Type::Integer, qFromBigEndian<qint64>(bytes), 0, 0, {}};
    case boolOid:
      if (length != 1) return other();
      return RawCell{RawCell::Type::Integer, bytes[0] != 0 ? 1 : 0, 0, 0, {}};
    case float4Oid:
      if (length != 4) return other();
      return RawCell{RawCell::Type::Real, 0, qFromBigEndian<float>(bytes), 0, {}};
    case float8Oid:
      if (length != 8) return other();
      return RawCell{RawCell::Type::Real, 0, qFromBigEndian<double>(bytes), 0, {}};
    case textOid:
    case varcharOid:
    case bpcharOid:
    case nameOid:
    case charOid:
      return RawCell{RawCell::Type::Text, 0, 0, 0, value};
    case dateOid: {
      const auto days = binaryDateDays(value);
      if (!days) return other();
      return RawCell{RawCell::Type::Moment, epochJulianDay + *days, 0, 0, {}};
    }
    case timestampOid: {
      const auto microseconds = binaryTimestampMicroseconds(value);
      if (!microseconds) return other();
      constexpr qint64 perDay = 86400LL * 1000 * 1000;
      const qint64 days = *microseconds / perDay - (*microseconds % perDay < 0 ? 1 : 0);
      const qint64 rest = *microseconds - days * perDay;
      return RawCell{RawCell::Type::Moment, epochJulianDay + days, 0, int(rest / 1000), {}};
    }
    default:
      // Other columns come in binary form only when they hold text (the case-free text).
      if (fieldTypes_.value(column) != QMetaType::QString) return other();
      return RawCell{RawCell::Type::Text, 0, 0, 0, value};
  }
}

// Integers and reals must take up the whole text: "12a" makes from_chars stop early, and gives
// Other. Text is taken only under a UTF-8 client encoding, since RawCell text is UTF-8.
RawCell RawResult::postgresCell(int column) const {
  if (PQgetisnull(result_, row_, column)) return RawCell{};
  const char* text = PQgetvalue(result_, row_, column);
  const int length = PQgetlength(result_, row_, column);
  if (binary_.value(column)) return postgresBinaryCell(column, text, length);
  switch (fieldTypes_.value(column)) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: {
      qint64 number = 0;
      const auto [end, failure] = std::from_chars(text, text + length, number);
      if (failure != std::errc() || end != text + length) return other();
      return RawCell{RawCell::Type::Integer, number, 0, 0, {}};
    }
    case QMetaType::Bool:
      if (length != 1 || (text[0] != 't' && text[0] != 'f')) return other();
      return RawCell{RawCell::Type::Integer, text[0] == 't' ? 1 : 0, 0, 0, {}};
    case QMetaType::Double: {
      double number = 0;
      const auto [end, failure] = std::from_chars(text, text + length, number);
      if (failure != std::errc() || end != text + length) return other();
      return RawCell{RawCell::Type::Real, 0, number, 0, {}};
    }
    case QMetaType::QString:
      if (!postgresUtf8_) return other();
      return RawCell{RawCell::Type::Text, 0, 0, 0, QByteArrayView(text, length)};
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
      // Plain dates and timestamps without a time zone; anything else (time zones, BC,
      // fractions of seconds, infinity) goes the driver's way.
      const unsigned oid = oids_.value(column);
      // A date is "2024-03-05" (10 characters); a timestamp is "2024-03-05 13:45:07" (19
      // characters, a space at index 10). Any other length falls to the driver.
      const bool date = oid == dateOid && length == 10;
      const bool moment = oid == timestampOid && length == 19 && text[10] == ' ';
      if (!date && !moment) return other();
      const std::optional<QDate> day = storedDate(text, 10);
      const int msecs = moment ? timeOfDay(text + 11) : 0;
      if (!day || !day->isValid() || msecs < 0) return other();
      return RawCell{RawCell::Type::Moment, day->toJulianDay(), 0, msecs, {}};
    }
    default:
      return other();
  }
}

// The SQLite branch reads the column itself rather than going through the query. Text comes as
// UTF-16, and its byte count halved gives the number of QChars.
QVariant RawResult::value(int column) const {
  if (!sqlite_) return query_.value(column);
  // As the SQLite driver gives it.
  switch (sqlite3_column_type(sqlite_, column)) {
    case SQLITE_NULL:
      return QVariant(QMetaType(QMetaType::QString));
    case SQLITE_INTEGER:
      return QVariant(qint64(sqlite3_column_int64(sqlite_, column)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(sqlite_, column));
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(sqlite_, column));
      return QVariant(QByteArray(bytes, sqlite3_column_bytes(sqlite_, column)));
    }
    default: {
      const auto* text = static_cast<const QChar*>(sqlite3_column_text16(sqlite_, column));
      return QVariant(QString(text, sqlite3_column_bytes16(sqlite_, column) / qsizetype(sizeof(QChar))));
    }
  }
}

}  // namespace platform
