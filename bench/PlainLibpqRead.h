#pragma once

#include <QString>

#include "platform/db/Database.h"

namespace bench {

// What a plain libpq program takes to receive a statement's rows: the direct counterpart of
// a list read through the program's own layers.
struct PlainLibpqRead {
  qint64 firstRowMilliseconds = 0;  // a row at a time, until the first has come
  qint64 allRowsMilliseconds = 0;   // every row at once, each value looked at, as psql receives them
  qint64 rows = 0;
};

// Reads `statement` (no parameters) twice on a connection of its own to `database` on
// `server`: once to its first row, once whole. Throws std::runtime_error.
PlainLibpqRead readWithPlainLibpq(const db::PostgresSettings& server, const QString& database,
                                  const QString& statement);

// "  <what> ... ms beside plain libpq ... ms (ratio)".
void printBesidePlainLibpq(const char* what, qint64 milliseconds, qint64 plainMilliseconds);

}  // namespace bench
