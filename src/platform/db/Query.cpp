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

namespace {

bool isLookUp(const QString& statement) {
  return statement.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
}

}  // namespace

Query::Query(const Database& database, const QString& statement)
    : database_(database), text_(statement), lookUp_(isLookUp(statement)) {
  database_.ensureUsable();
  query_ = database_.borrowStatement(statement, generation_);
}

Query::~Query() {
  if (query_) database_.returnStatement(text_, std::move(query_), generation_);
}

QVariant Query::boundValue(const QVariant& value) const {
  if (value.typeId() != QMetaType::QString || !value.toString().contains(QChar(0)))
    return engineValue(database_.dialect(), value);
  if (!lookUp_) throw failure::textWithNul();
  if (database_.dialect() == Dialect::Sqlite) return value;
  // A character no stored text holds: the look-up finds nothing, as SQLite does with the NUL.
  return value.toString().replace(QChar(0), QChar(0xFFFF));
}

Query& Query::bind(const QString& placeholder, const QVariant& value) {
  query_->bindValue(placeholder, boundValue(value));
  return *this;
}

Query& Query::add(const QVariant& value) {
  query_->addBindValue(boundValue(value));
  return *this;
}

Query& Query::exec() {
  if (!query_->exec()) database_.fail(query_->lastError());
  return *this;
}

Query& Query::execExpecting(int rows) {
  exec();
  if (query_->numRowsAffected() != rows)
    throw DbError(QStringLiteral("预期修改 %1 行，实际修改 %2 行").arg(rows).arg(query_->numRowsAffected()));
  return *this;
}

int Query::rowsAffected() const {
  return query_->numRowsAffected();
}

bool Query::next() {
  return query_->next();
}

int Query::fieldIndex(const QString& field) const {
  const int index = query_->record().indexOf(field);
  if (index < 0) throw DbError(QStringLiteral("查询结果中没有字段 %1").arg(field));
  return index;
}

bool Query::hasField(const QString& field) const {
  return query_->record().indexOf(field) >= 0;
}

QVariant Query::value(const QString& field) const {
  return query_->value(fieldIndex(field));
}

QVariant Query::value(int column) const {
  return query_->value(column);
}

bool Query::isNull(const QString& field) const {
  return query_->isNull(fieldIndex(field));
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
  return query_->value(0);
}

}  // namespace db
