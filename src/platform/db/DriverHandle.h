#pragma once

#include <QVariant>
#include <initializer_list>

class QSqlDriver;
struct pg_conn;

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

}  // namespace db
