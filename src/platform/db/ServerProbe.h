#pragma once

#include "platform/db/Database.h"

namespace db {

// How a PostgreSQL server answers at the address of a connection that could not be opened, so a
// failed connection can be told in the operator's words whatever language the client library
// and the server write their messages in.
enum class ServerAnswer {
  Accepting,   // running: the login or the database was refused
  NotNow,      // running, but starting up, shutting down or recovering
  NoResponse,  // nothing answers at that address
  BadSettings  // the address could not be used at all
};

// Asks without logging in; waits at most a few seconds, since a connection that timed out has
// already kept the operator waiting.
ServerAnswer probeServer(const PostgresSettings& settings);

}  // namespace db
