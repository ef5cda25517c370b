/*
 * Reads the names for drop-down lists from two tables: each function binds and runs one statement,
 * then firstColumn collects column 0 of every row in the statement's order.
 */
#include "archivetools/register/PickLists.h"

#include "platform/db/Query.h"

namespace archivetools {

namespace {

// An empty result gives an empty list.
QStringList firstColumn(db::Query& query) {
  QStringList names;
  while (query.next()) names.append(query.value(0).toString());
  return names;
}

}  // namespace

QStringList basicCodeNames(const db::Database& database, int group) {
  db::Query query(database, QStringLiteral("SELECT Name FROM DMDZB WHERE DMFL = ? ORDER BY Code"));
  query.add(group).exec();
  return firstColumn(query);
}

QStringList bookCaseNames(const db::Database& database) {
  db::Query query(database, QStringLiteral("SELECT Name FROM BookCase ORDER BY Name"));
  query.exec();
  return firstColumn(query);
}

}  // namespace archivetools
