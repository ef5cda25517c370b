#pragma once

#include <QString>

#include "circulation/queries/LoanQueryKind.h"
#include "circulation/queries/QueryListing.h"

// The lists of the loan and overdue queries. Loans and reservations are joined to their item
// and reader with outer joins: a loan whose book or reader has since been deleted is still
// listed, with empty item or reader columns.
namespace circulation::loanListings {

// :dayAfter (the day after today); loans lent or renewed and due today or earlier, latest due
// first, with the item and the reader's contact details.
QueryListing overdueLoans(const LoanQueryKind& kind);

// Every reader by number, with the category's name and the state's caption (`stateName`, the
// captions the reader lists share); the photo is read on its own, for the current reader only.
QueryListing readers(const platform::BatchTable::Calculation& stateName);
// The statement of the readers meeting an advanced-query condition: what goes before and after it.
QString readersBeforeCondition();
QString readersAfterCondition();
// :id; the reader's photo.
QString readerPhoto();

// :id (the reader); the loans on loan (`current`) or returned, lost or found.
QueryListing readerLoans(const LoanQueryKind& kind, bool current);
// :id (the reader); every reservation.
QueryListing readerReservations(const LoanQueryKind& kind);

// The item list: books with their class's name, periodical issues; and its statement around
// an advanced-query condition.
QueryListing items(const LoanQueryKind& kind);
QString itemsBeforeCondition(const LoanQueryKind& kind);
QString itemsAfterCondition(const LoanQueryKind& kind);
// The classes: the book class tree's rows by code, or the periodical classes.
QueryListing itemClasses(const LoanQueryKind& kind);

// :BarCode; posted accession vouchers of the item's barcode.
QueryListing itemAccessions(const LoanQueryKind& kind);
// :id (the item); its loans on loan (`current`) or returned, lost or found.
QueryListing itemLoans(const LoanQueryKind& kind, bool current);
// :id (the item); every reservation.
QueryListing itemReservations(const LoanQueryKind& kind);
// :id (the item); posted withdrawal vouchers.
QueryListing itemWithdrawals(const LoanQueryKind& kind);

// The captions of a loan's and a reservation's State.
QString loanStateName(const QVariant& state);
QString reservationStateName(const QVariant& state);

}  // namespace circulation::loanListings
