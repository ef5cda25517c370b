#pragma once

#include <QString>

#include "circulation/desk/LendingDeskKind.h"
#include "platform/db/Dialect.h"

// The statement texts of the lending desks, in one place so that the benchmark can check each
// one's plan. Every value is a named parameter.
namespace circulation::deskStatements {

// :text; the first two readers, lowest id first.
QString readersBy(const QString& column);
// :id
QString readerState();
// :id; the reader with the category's rules.
QString reader();
// :id (the reader); `stateCondition` on the loan's State.
QString loanList(const LendingDeskKind& kind, const QString& stateCondition);
// :value; the first item.
QString itemBy(const LendingDeskKind& kind, const QString& column);
// :reader
QString currentLoanCount(const LendingDeskKind& kind);
// :id, :reader
QString currentLoanRenewals(const LendingDeskKind& kind);
// :id; holds the reader row until the transaction ends (PostgreSQL).
QString lockReader(db::Dialect dialect);
// :id; one more copy lent unless every copy held is lent.
QString lendCopy(const LendingDeskKind& kind);
// :code, :lentOn, :operator, :item, :reader, :deposit, :due
QString insertLoan(const LendingDeskKind& kind);
// :today, :operator, :due, :id, :reader, :limit
QString renew(const LendingDeskKind& kind);
// :id, :reader
QString itemOfLoan(const LendingDeskKind& kind);
// :today, :operator, :id, :reader and the amounts' own parameters.
QString closeLoan(const LendingDeskKind& kind, const QString& amounts, int toState, const QString& fromState);
// :id
QString changeCounters(const LendingDeskKind& kind, const QString& assignments);

}  // namespace circulation::deskStatements
