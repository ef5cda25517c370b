/*
 * Builds a case-free ORDER BY term: the plain column, or on PostgreSQL, its lower-cased value
 * compared bytewise.
 */
#include "statistics/frame/CaseFreeOrder.h"

namespace statistics {

QString orderIgnoringCase(db::Dialect dialect, const QString& column) {
  if (dialect != db::Dialect::Postgres) return column;
  return QStringLiteral("lower(CAST(%1 AS TEXT) COLLATE \"default\") COLLATE \"C\"").arg(column);
}

}  // namespace statistics
