#include "platform/db/Query.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>

#include "platform/db/DbError.h"

namespace db {

namespace {

QVariant engineValue(Dialect dialect, const QVariant& value) {
  if (value.typeId() == QMetaType::QDate) return dateParameter(dialect, value.toDate());
  // A moment is the workstation's wall-clock time on both engines: the PostgreSQL driver would
  // send it in UTC and the server turn it into its own time zone.
  if (value.typeId() == QMetaType::QDateTime) {
    const QDateTime moment = value.toDateTime();
    return moment.isValid() ? QVariant(moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                            : QVariant(QMetaType(QMetaType::QString));
  }
  return value;
}

}  // namespace

QVariant dateParameter(Dialect dialect, const QDate& date) {
  if (!date.isValid())
    return dialect == Dialect::Sqlite ? QVariant(QMetaType(QMetaType::QString))
                                      : QVariant(QMetaType(QMetaType::QDate));
  if (dialect == Dialect::Sqlite) return date.toString(Qt::ISODate);
  return date;
}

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

Query::Query(const Database& database, const QString& statement)
    : database_(database), query_(database.connection()) {
  query_.setForwardOnly(true);
  if (!query_.prepare(statement)) throw DbError(describe(query_.lastError()));
}

Query::~Query() {
  if (!database_.mayFreeStatementNow()) database_.keepUntilTransactionEnds(std::move(query_));
}

Query& Query::bind(const QString& placeholder, const QVariant& value) {
  query_.bindValue(placeholder, engineValue(database_.dialect(), value));
  return *this;
}

Query& Query::add(const QVariant& value) {
  query_.addBindValue(engineValue(database_.dialect(), value));
  return *this;
}

Query& Query::exec() {
  if (!query_.exec()) throw DbError(describe(query_.lastError()));
  return *this;
}

Query& Query::execExpecting(int rows) {
  exec();
  if (query_.numRowsAffected() != rows)
    throw DbError(QStringLiteral("预期修改 %1 行，实际修改 %2 行").arg(rows).arg(query_.numRowsAffected()));
  return *this;
}

int Query::rowsAffected() const {
  return query_.numRowsAffected();
}

bool Query::next() {
  return query_.next();
}

int Query::fieldIndex(const QString& field) const {
  const int index = query_.record().indexOf(field);
  if (index < 0) throw DbError(QStringLiteral("查询结果中没有字段 %1").arg(field));
  return index;
}

bool Query::hasField(const QString& field) const {
  return query_.record().indexOf(field) >= 0;
}

QVariant Query::value(const QString& field) const {
  return query_.value(fieldIndex(field));
}

QVariant Query::value(int column) const {
  return query_.value(column);
}

bool Query::isNull(const QString& field) const {
  return query_.isNull(fieldIndex(field));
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
  if (!next()) return {};
  return query_.value(0);
}

}  // namespace db
