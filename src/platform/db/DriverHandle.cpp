#include "platform/db/DriverHandle.h"

#include <libpq-fe.h>
#include <poll.h>

#include <QSqlDriver>

namespace db {

pg_conn* postgresConnection(const QSqlDriver* driver) {
  // The driver names libpq's types by their structs.
  return driver ? handleOf<PGconn*>(driver->handle(), {"pg_conn*", "PGconn*"}) : nullptr;
}

sqlite3* sqliteConnection(const QSqlDriver* driver) {
  return driver ? handleOf<sqlite3*>(driver->handle(), {"sqlite3*"}) : nullptr;
}

bool postgresConnectionLost(pg_conn* connection) {
  if (!connection || PQstatus(connection) != CONNECTION_OK) return true;
  pollfd socket{PQsocket(connection), POLLIN, 0};
  if (socket.fd < 0) return true;
  // A server that ends a session first says why, then closes: the end shows on a later read.
  for (int reads = 0; reads < 4 && poll(&socket, 1, 0) > 0; ++reads)
    if (!PQconsumeInput(connection)) return true;
  return PQstatus(connection) != CONNECTION_OK;
}

}  // namespace db
