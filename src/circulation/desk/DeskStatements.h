#pragma once

#include <QString>

#include "circulation/desk/LendingDeskKind.h"
#include "platform/db/Dialect.h"

// The statement texts of the lending desks, in one place so that the benchmark can check each
// one's plan. Every value is a named parameter.
namespace circulation::deskStatements {

// :value; the readers whose `column` holds it with the category's rules, the first two by id
// (a second one tells the reader is not unique).
QString readersBy(const QString& column);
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
// :id; one more copy lent unless every copy held is lent; returns the item's counts.
QString lendCopy(const LendingDeskKind& kind);
// :id; the copy a reservation held lent to its reader: like lendCopy, the times-lent count aside.
QString lendReservedCopy(const LendingDeskKind& kind, db::Dialect dialect);
// :id; moves an open reservation (state 0) to `toState`; returns its item and reader.
QString closeReservation(const LendingDeskKind& kind, int toState);
// :code, :lentOn, :operator, :item, :reader, :deposit, :due
QString insertLoan(const LendingDeskKind& kind);
// :today, :operator, :due, :id, :reader, :limit
QString renew(const LendingDeskKind& kind);
// :today, :operator, :id, :reader and the amounts' own parameters; returns the loan's item.
QString closeLoan(const LendingDeskKind& kind, const QString& amounts, int toState, const QString& fromState);
// `column` lowered by one, never below zero, as an assignment for changeCounters.
QString loweredCounter(db::Dialect dialect, const QString& column);
// :id
QString changeCounters(const LendingDeskKind& kind, const QString& assignments);

}  // namespace circulation::deskStatements
