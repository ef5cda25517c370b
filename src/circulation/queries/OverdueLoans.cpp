#include "circulation/queries/OverdueLoans.h"

#include "circulation/queries/LoanListings.h"

namespace circulation {

OverdueLoans::OverdueLoans(const db::Database& database, const LoanQueryKind& kind)
    : list_(database, loanListings::overdueLoans(kind)) {}

void OverdueLoans::open(const QDate& today) {
  list_.open({{QStringLiteral(":dayAfter"), today.addDays(1)}});
}

}  // namespace circulation
