#pragma once

#include <QVariant>
#include <initializer_list>

class QSqlDriver;
struct pg_conn;
struct sqlite3;

namespace db {

// The engine's pointer inside a Qt driver's handle, when the handle holds one of these types.
template <typename Pointer>
Pointer handleOf(const QVariant& handle, std::initializer_list<const char*> typeNames) {
  if (!handle.isValid()) return nullptr;
  for (const char* typeName : typeNames)
    if (qstrcmp(handle.typeName(), typeName) == 0) return *static_cast<const Pointer*>(handle.constData());
  return nullptr;
}

// libpq's connection behind a PostgreSQL driver; null for any other driver.
pg_conn* postgresConnection(const QSqlDriver* driver);
// SQLite's connection behind a SQLite driver; null for any other driver.
sqlite3* sqliteConnection(const QSqlDriver* driver);

// Whether a PostgreSQL connection is known to be gone, without a round trip: what the server
// said or did (closing the socket when it stopped, or ended the session) is read first, so a
// connection found dead here has certainly not been handed the next statement.
bool postgresConnectionLost(pg_conn* connection);

}  // namespace db
