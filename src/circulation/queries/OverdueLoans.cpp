#include "circulation/queries/OverdueLoans.h"

#include "circulation/queries/LoanListings.h"
#include "platform/db/Transaction.h"

namespace circulation {

OverdueLoans::OverdueLoans(const db::Database& database, const LoanQueryKind& kind)
    : list_(database, loanListings::overdueLoans(kind)) {}

void OverdueLoans::open(const QDate& today) {
  const QVariantHash parameters{{QStringLiteral(":dayAfter"), today.addDays(1)}};
  const db::Database& database = list_.model()->database();
  if (!database.isPostgres()) {
    list_.open(parameters);
    return;
  }
  // The server's estimate of the joins has it compile the read to machine code in every
  // parallel worker, which takes longer than the read itself; for this read only. Inside the
  // transaction the list reads all its rows before the setting ends.
  db::Transaction transaction(database);
  database.execute(QStringLiteral("SET LOCAL jit = off"));
  list_.open(parameters);
  transaction.commit();
}

}  // namespace circulation
