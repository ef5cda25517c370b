/*
 * Picks a driver error's text: the database's message first, then the driver's, then the combined
 * text, each trimmed.
 */
#include "platform/db/DbError.h"

#include <QSqlError>

namespace db {

QString describe(const QSqlError& error) {
  QString text = error.databaseText().trimmed();
  if (text.isEmpty()) text = error.driverText().trimmed();
  if (text.isEmpty()) text = error.text().trimmed();
  return text;
}

}  // namespace db
