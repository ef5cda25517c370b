/*
 * Caches book class names by id from one pass over BookTypeDetail; read fills the map once and
 * nameOf answers from it.
 */
#include "books/BookClassNames.h"

#include "platform/db/Query.h"

namespace books {

void BookClassNames::read(const db::Database& database) {
  if (read_) return;
  db::Query query(database, QStringLiteral("SELECT Id, Name FROM BookTypeDetail ORDER BY LvCode"));
  query.exec();
  QHash<qlonglong, QString> names;
  while (query.next()) names.insert(query.value(0).toLongLong(), query.value(1).toString());
  // The map is replaced only after the whole query has been read, so a query that throws leaves
  // the old names and read_ false.
  names_ = std::move(names);
  read_ = true;
}

QVariant BookClassNames::nameOf(const QVariant& typeId) const {
  if (typeId.isNull()) return {};
  const auto found = names_.constFind(typeId.toLongLong());
  return found == names_.cend() ? QVariant() : QVariant(*found);
}

}  // namespace books
