/*
 * Wraps one run of a prepared statement taken from a Database. The constructor takes a
 * PreparedStatement for the text and the destructor hands it back, so the statement outlives the
 * Query for later ones of the same text. Each bound value passes through boundValue, which
 * converts dates and moments for the engine and deals with NUL characters. exec records the
 * columns once per statement, and every named getter finds its column in that record.
 */
#include "platform/db/Query.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>

#include "platform/db/DbError.h"

namespace db {

namespace {

// Only dates and moments change: a moment becomes its own wall-clock text to the second, dropping
// milliseconds, and an invalid one becomes a null string.
QVariant engineValue(Dialect dialect, const QVariant& value) {
  if (value.typeId() == QMetaType::QDate) return dateParameter(dialect, value.toDate());
  // A moment is the workstation's wall-clock time, written alike on both engines: never turned
  // into UTC or the server's time zone.
  if (value.typeId() == QMetaType::QDateTime) {
    const QDateTime moment = value.toDateTime();
    return moment.isValid() ? QVariant(moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                            : QVariant(QMetaType(QMetaType::QString));
  }
  return value;
}

}  // namespace

// An invalid date binds as NULL: a null QString on SQLite, where dates are ISO text, a null QDate
// otherwise.
QVariant dateParameter(Dialect dialect, const QDate& date) {
  if (!date.isValid())
    return dialect == Dialect::Sqlite ? QVariant(QMetaType(QMetaType::QString))
                                      : QVariant(QMetaType(QMetaType::QDate));
  if (dialect == Dialect::Sqlite) return date.toString(Qt::ISODate);
  return date;
}

// Text is cut to ten characters before parsing, so a stored moment, a day followed by a time,
// still gives its day.
QDate dateFromValue(const QVariant& value) {
  if (value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::QDate:
      return value.toDate();
    case QMetaType::QDateTime:
      return value.toDateTime().date();
    default:
      return QDate::fromString(value.toString().left(10), Qt::ISODate);
  }
}

namespace {

// Only text beginning with select, ignoring leading space and case, counts as a look-up.
bool isLookUp(const QString& statement) {
  return statement.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
}

}  // namespace

Query::Query(const Database& database, const QString& statement)
    : database_(database), text_(statement), lookUp_(isLookUp(statement)) {
  database_.ensureUsable();
  statement_ = database_.borrowStatement(statement, generation_);
}

Query::~Query() {
  // Only a Query that holds a statement hands it back, with the text and generation_ it was taken
  // under.
  if (statement_) database_.returnStatement(text_, std::move(statement_), generation_);
}

QVariant Query::boundValue(const QVariant& value) const {
  // With a NUL a write throws, SQLite gets the text unchanged, and PostgreSQL gets each NUL
  // replaced: "a", NUL, "b" binds as "a", U+FFFF, "b".
  if (value.typeId() != QMetaType::QString || !value.toString().contains(QChar(0)))
    return engineValue(database_.dialect(), value);
  if (!lookUp_) throw failure::textWithNul();
  if (database_.dialect() == Dialect::Sqlite) return value;
  // A character no stored text holds: the look-up finds nothing, as SQLite does with the NUL.
  return value.toString().replace(QChar(0), QChar(0xFFFF));
}

Query& Query::bind(const QString& placeholder, const QVariant& value) {
  statement_.query->bindValue(placeholder, boundValue(value));
  return *this;
}

Query& Query::add(const QVariant& value) {
  statement_.query->addBindValue(boundValue(value));
  return *this;
}

Query& Query::exec() {
  QSqlQuery& query = raw();
  if (!query.exec()) database_.fail(query.lastError());
  // Before the first row: once positioned on one, the driver would convert all its values.
  if (!statement_.columnsKnown) {
    statement_.columns = query.record();
    statement_.columnsKnown = true;
  }
  return *this;
}

Query& Query::execExpecting(int rows) {
  exec();
  // With rows 1 and no row matching, changed is 0 and rowsChanged is thrown.
  const int changed = statement_.query->numRowsAffected();
  if (changed != rows) throw failure::rowsChanged(rows, changed);
  return *this;
}

int Query::rowsAffected() const {
  return statement_.query->numRowsAffected();
}

bool Query::next() {
  return statement_.query->next();
}

int Query::fieldIndex(const QString& field) const {
  const int index = statement_.columns.indexOf(field);
  if (index < 0) throw DbError(QStringLiteral("查询结果中没有字段 %1").arg(field));
  return index;
}

bool Query::hasField(const QString& field) const {
  return statement_.columns.indexOf(field) >= 0;
}

QVariant Query::value(const QString& field) const {
  return statement_.query->value(fieldIndex(field));
}

QVariant Query::value(int column) const {
  return statement_.query->value(column);
}

bool Query::isNull(const QString& field) const {
  return statement_.query->isNull(fieldIndex(field));
}

QString Query::text(const QString& field) const {
  return value(field).toString();
}

int Query::integer(const QString& field) const {
  return value(field).toInt();
}

qlonglong Query::bigInteger(const QString& field) const {
  return value(field).toLongLong();
}

double Query::real(const QString& field) const {
  return value(field).toDouble();
}

QDate Query::date(const QString& field) const {
  return dateFromValue(value(field));
}

QVariant Query::scalar() {
  exec();
  // No row gives an invalid QVariant, not a null of the column's type.
  if (!next()) return {};
  return statement_.query->value(0);
}

}  // namespace db
