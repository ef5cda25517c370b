#pragma once

#include <QString>

namespace db {

// The two engines. One statement text serves both wherever both accept it; these helpers give
// the second text only where they differ.
enum class Dialect { Sqlite, Postgres };

namespace sql {

// The larger of two values: max(a,b) on SQLite, greatest(a,b) on PostgreSQL.
QString greatest(Dialect dialect, const QString& a, const QString& b);
QString least(Dialect dialect, const QString& a, const QString& b);

// `expression` LIKE `pattern`, ignoring letter case on both engines.
QString likeIgnoringCase(Dialect dialect, const QString& expression, const QString& pattern);

// A date expression moved by a number of days (`days` is an SQL integer expression).
QString addDays(Dialect dialect, const QString& dateExpression, const QString& days);

// Whole days from `from` to `to` (to - from), both date expressions.
QString daysBetween(Dialect dialect, const QString& from, const QString& to);

// The date part of a date-time expression, comparable with a bound date.
QString dateOnly(Dialect dialect, const QString& expression);

}  // namespace sql
}  // namespace db
