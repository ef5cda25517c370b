#pragma once

#include <QDate>
#include <QString>
#include <QVariantHash>

#include "circulation/desk/LendingDeskKind.h"
#include "platform/db/Database.h"

namespace circulation {

// A loan about to be written.
struct NewLoan {
  QString number;  // drawn before the transaction
  QDate lentOn;
  QString operatorName;
  int itemId = 0;
  int readerId = 0;
  double deposit = 0;
  QDate due;
  int loanLimit = 0;  // current loans the reader may hold
};

// An item's counts as an operation left them.
struct ItemCounts {
  int itemId = 0;
  int copiesHeld = 0;
  int copiesLent = 0;
  int copiesReserved = 0;
};

// A loan written, and its item's counts as the lend left them.
struct LentCopy {
  int loanId = 0;
  int copiesHeld = 0;
  int copiesLent = 0;
  int copiesReserved = 0;
};

// Who closes a loan, and when.
struct Signature {
  QString operatorName;
  QDate today;
};

// The statements of the lending desks, each operation in one transaction. Every condition
// that another workstation could change meanwhile (free copies, the reader's loan count, the
// loan's state) is part of the statement that writes, so two desks cannot both pass it; a
// statement that changes no row rolls everything back and throws LoanRefused. Database
// failures throw db::DbError, also with everything rolled back.
class LoanWriter {
 public:
  LoanWriter(const db::Database& database, const LendingDeskKind& kind);

  // Writes the loan in state 0 and counts it on the item.
  LentCopy lend(const NewLoan& loan);
  // Turns an open reservation (state 0) of the loan's reader and item into the loan: the
  // reservation goes to state 1 and the item's reserved copy becomes a lent one, its times-lent
  // count unchanged. A reservation no longer open refuses as NotCurrent.
  LentCopy lendReserved(const NewLoan& loan, int reservationId);
  // Moves a current loan (state 0 or 1) of the reader to state 1 with a new due date, unless
  // it has been renewed `renewalLimit` times already.
  void renew(int loanId, int readerId, int renewalLimit, const QDate& newDue, const Signature& by);
  // Takes a current loan back (state 2). Each closing returns its item's counts as it left them.
  ItemCounts giveBack(int loanId, int readerId, double fine, double damage, const Signature& by);
  // Records a current loan as lost (state 3); the item loses a copy.
  ItemCounts reportLost(int loanId, int readerId, double compensation, const Signature& by);
  // Records a lost loan (state 3) as found (state 4); the item regains the copy.
  ItemCounts recordFound(int loanId, int readerId, double fine, double damage, const Signature& by);

 private:
  void lockReader(int readerId) const;
  // Counts the copy out with `stockStatement` (:id, guarded on a free copy, returning the
  // counts), checks the reader's limit and inserts the loan, inside the caller's transaction.
  LentCopy writeLoan(const NewLoan& loan, const QString& stockStatement) const;
  // Moves the loan from the state `fromState` allows to `toState`, writing `amounts`
  // ("SHPC = :shpc, ...") beside the closing date and operator. Returns the loan's item.
  int closeLoan(int loanId, int readerId, const QString& fromState, int toState, const QString& amounts,
                const QVariantHash& values, const Signature& by) const;
  ItemCounts changeCounters(int itemId, const QString& assignments) const;

  db::Database database_;
  const LendingDeskKind& kind_;
};

}  // namespace circulation
