#pragma once

#include "statistics/frame/RowSet.h"

namespace db {
class Query;
}

namespace statistics {

// Runs `query`, its values bound, and reads every row of it into `rows` (see RowSet::read).
// PostgreSQL runs it without compiling it to machine code first, which would take longer than
// the statistics' short reads themselves. Throws db::DbError.
bool readStatement(db::Query& query, RowSet& rows, const RowSet::Progress& progress = {});

}  // namespace statistics
