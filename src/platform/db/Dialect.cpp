/*
 * Builds SQL text where SQLite and PostgreSQL spell the same thing differently: each helper takes
 * the dialect and expressions already written as SQL, and pastes them into one expression without
 * quoting or checking them.
 */
#include "platform/db/Dialect.h"

namespace db::sql {

QString greatest(Dialect dialect, const QString& a, const QString& b) {
  return QStringLiteral("%1(%2, %3)")
      .arg(dialect == Dialect::Sqlite ? QStringLiteral("max") : QStringLiteral("greatest"), a, b);
}

QString least(Dialect dialect, const QString& a, const QString& b) {
  return QStringLiteral("%1(%2, %3)")
      .arg(dialect == Dialect::Sqlite ? QStringLiteral("min") : QStringLiteral("least"), a, b);
}

QString likeIgnoringCase(Dialect dialect, const QString& expression, const QString& pattern) {
  // SQLite's LIKE already ignores ASCII case; citext LIKE does too, but a plain text
  // expression (a concatenation) would not, so ILIKE on PostgreSQL.
  return QStringLiteral("%1 %2 %3")
      .arg(expression, dialect == Dialect::Sqlite ? QStringLiteral("LIKE") : QStringLiteral("ILIKE"),
           pattern);
}

// SQLite's date modifier is text, so the days are joined into one, as '3 days' or '-2 days'; the
// parentheses keep an expression such as a + b whole.
QString addDays(Dialect dialect, const QString& dateExpression, const QString& days) {
  if (dialect == Dialect::Sqlite)
    return QStringLiteral("date(%1, (%2) || ' days')").arg(dateExpression, days);
  return QStringLiteral("(%1 + (%2) * interval '1 day')").arg(dateExpression, days);
}

// Both ends are cut to dates first, so a time of day never counts as part of a day: late evening
// to early morning two days later gives 2.
QString daysBetween(Dialect dialect, const QString& from, const QString& to) {
  if (dialect == Dialect::Sqlite)
    return QStringLiteral("CAST(julianday(date(%2)) - julianday(date(%1)) AS INTEGER)").arg(from, to);
  return QStringLiteral("(CAST(%2 AS date) - CAST(%1 AS date))").arg(from, to);
}

QString dateOnly(Dialect dialect, const QString& expression) {
  if (dialect == Dialect::Sqlite) return QStringLiteral("date(%1)").arg(expression);
  return QStringLiteral("CAST(%1 AS date)").arg(expression);
}

}  // namespace db::sql
