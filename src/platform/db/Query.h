#pragma once

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>

#include "platform/db/Database.h"

namespace db {

// A bound statement. Every value reaches the engine as a parameter, never as statement text.
// Dates are bound and read one way on both engines: a QDate in, a QDate out (SQLite keeps
// them as ISO text). Field names are matched without regard to case. Failures throw DbError.
// The statement is prepared once per connection and reused by every later Query of the same
// text. Text holding a NUL character finds nothing in a look-up and is refused in a write, on
// both engines (PostgreSQL cannot hold it). Rows come as the engine makes them: read them, or
// end the Query, before the next statement on the connection, which on PostgreSQL cuts the
// read off (its next row then fails).
class Query {
 public:
  Query(const Database& database, const QString& statement);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // Binds a named placeholder (":name"). A QDate is converted for the engine.
  Query& bind(const QString& placeholder, const QVariant& value);
  // Binds the next positional placeholder ("?").
  Query& add(const QVariant& value);

  Query& exec();
  // Executes and fails unless exactly `rows` rows changed: the check that makes a conditional
  // update (stock, state) safe between workstations.
  Query& execExpecting(int rows);
  int rowsAffected() const;

  bool next();
  bool hasField(const QString& field) const;
  QVariant value(const QString& field) const;
  QVariant value(int column) const;
  bool isNull(const QString& field) const;
  QString text(const QString& field) const;
  int integer(const QString& field) const;
  qlonglong bigInteger(const QString& field) const;
  double real(const QString& field) const;
  QDate date(const QString& field) const;

  // Runs and returns the first column of the first row (null when there is no row).
  QVariant scalar();

  QSqlQuery& raw() { return *statement_.query; }
  const Database& database() const { return database_; }

 private:
  int fieldIndex(const QString& field) const;
  QVariant boundValue(const QVariant& value) const;
  Database database_;
  QString text_;
  bool lookUp_ = false;
  quint64 generation_ = 0;
  PreparedStatement statement_;
};

// The value to bind for a date (null stays null).
QVariant dateParameter(Dialect dialect, const QDate& date);
// A date read back from either engine; a null or unreadable value gives an invalid QDate.
QDate dateFromValue(const QVariant& value);

}  // namespace db
