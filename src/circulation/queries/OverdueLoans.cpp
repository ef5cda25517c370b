#include "circulation/queries/OverdueLoans.h"

#include "circulation/queries/LoanListings.h"
#include "platform/db/DbError.h"

namespace circulation {

namespace {

// The server's estimate of the joins has it compile the read to machine code in every parallel
// worker, which takes longer than the read itself, and join by hashing the whole reader and
// item tables and sort, so that no row comes before the last is made; with fresh statistics it
// may also gather the loans by bitmap and sort them. Walking the due-date index and looking up
// each loan's reader and item by key sends the latest loans at once. The list reads on a
// connection of its own, so the settings hold for its reads alone and no transaction has to
// keep them, which would make the list read every row before showing the first.
db::Database readingConnection(const db::Database& database) {
  if (!database.isPostgres()) return database;
  try {
    db::Database own = database.opener()();
    for (const char* setting : {"jit = off", "enable_hashjoin = off", "enable_mergejoin = off",
                                "enable_sort = off", "max_parallel_workers_per_gather = 0"})
      own.execute(QStringLiteral("SET ") + QLatin1String(setting));
    return own;
  } catch (const db::DbError&) {
    return database;
  }
}

}  // namespace

OverdueLoans::OverdueLoans(const db::Database& database, const LoanQueryKind& kind)
    : list_(readingConnection(database), loanListings::overdueLoans(kind)) {}

void OverdueLoans::open(const QDate& today) {
  list_.open({{QStringLiteral(":dayAfter"), today.addDays(1)}});
}

}  // namespace circulation
