#pragma once

#include <QString>

#include "platform/db/Database.h"

namespace bench {

// The statements a list reads its rows with.
struct ListStatements {
  QString ordered;  // the rows in the order shown
  // When given, the list reads only its first rows with `ordered`, then all rows as the table
  // stores them while `keyOrder` gives their keys in the order shown on a connection of its own.
  QString rowsAsStored;
  QString keyOrder;
};

// What a plain libpq program takes to receive a list's rows: the direct counterpart of a list
// read through the program's own layers.
struct PlainLibpqRead {
  qint64 firstRowMilliseconds = 0;  // a row at a time, until the first has come
  qint64 allRowsMilliseconds = 0;   // every row at once, each value looked at, as psql receives them
  qint64 rows = 0;
};

// Reads `statements` (no parameters) on connections of its own to `database` on `server`: the
// ordered statement to its first row; then the rows whole, by `rowsAsStored` with `keyOrder`
// at once on a second connection where given, else by the ordered statement. Throws
// std::runtime_error.
PlainLibpqRead readWithPlainLibpq(const db::PostgresSettings& server, const QString& database,
                                  const ListStatements& statements);

// "  <what> ... ms beside plain libpq ... ms (ratio)".
void printBesidePlainLibpq(const char* what, qint64 milliseconds, qint64 plainMilliseconds);

}  // namespace bench
