#pragma once

#include <QString>

#include "platform/db/Dialect.h"

namespace statistics {

// An ORDER BY term giving the rows of a text column in the order of its case-insensitive
// collation. PostgreSQL compares citext by lower-casing both sides on every comparison, which
// makes sorting a few hundred thousand rows take seconds; the same order comes from lower-casing
// each value once (in the collation citext folds with) and comparing the bytes. SQLite's NOCASE
// costs nothing.
QString orderIgnoringCase(db::Dialect dialect, const QString& column);

}  // namespace statistics
