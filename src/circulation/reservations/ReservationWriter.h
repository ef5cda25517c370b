#pragma once

#include <QDate>
#include <QString>

#include "circulation/desk/LendingDeskKind.h"
#include "platform/db/Database.h"

namespace circulation {

// A reservation about to be taken.
struct NewReservation {
  QString number;  // drawn before the transaction
  QDate today;
  QString operatorName;
  int itemId = 0;
  int readerId = 0;
  QDate planned;  // the planned lending date
};

// The statements of taking and cancelling a reservation, each in one transaction with the
// item's reserved count. A reservation is cancelled only from state 0, so two workstations
// cannot both cancel it (or cancel what the other turned into a loan). A guard that changes
// no row rolls back and throws LoanRefused; database failures throw db::DbError, also with
// everything rolled back. The turn into a loan is LoanWriter::lendReserved.
class ReservationWriter {
 public:
  ReservationWriter(const db::Database& database, const LendingDeskKind& kind);

  // Writes the reservation in state 0 and counts it on the item; a reader or item deleted
  // meanwhile refuses (NoReader) or fails.
  void reserve(const NewReservation& reservation);
  // Moves an open reservation to state 2 and gives its copy back to the item.
  void cancel(int reservationId);

 private:
  db::Database database_;
  const LendingDeskKind& kind_;
};

}  // namespace circulation
