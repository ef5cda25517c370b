#include "books/BasicCodes.h"

#include "platform/db/Query.h"

namespace books {

QStringList basicCodeNames(const db::Database& database, int group) {
  db::Query query(database, QStringLiteral("SELECT Name FROM DMDZB WHERE DMFL = ? ORDER BY Code"));
  query.add(group).exec();
  QStringList names;
  while (query.next()) names.append(query.value(0).toString());
  return names;
}

}  // namespace books
