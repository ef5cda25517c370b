#include "platform/db/DriverHandle.h"

#include <libpq-fe.h>

#include <QSqlDriver>

namespace db {

pg_conn* postgresConnection(const QSqlDriver* driver) {
  // The driver names libpq's types by their structs.
  return driver ? handleOf<PGconn*>(driver->handle(), {"pg_conn*", "PGconn*"}) : nullptr;
}

}  // namespace db
