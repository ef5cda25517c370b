/*
 * Takes and cancels reservations for one kind of lending desk. reserve locks the reader's row,
 * inserts the reservation and raises the item's reserved count. cancel closes the reservation and
 * lowers that count on its item. Each method runs its statements in one db::Transaction and
 * commits only after all of them succeeded, so a LoanRefused or database error thrown midway
 * leaves neither half written. Statement texts come from deskStatements and reservationStatements,
 * chosen by the desk kind or by the database dialect.
 */
#include "circulation/reservations/ReservationWriter.h"

#include "circulation/desk/DeskStatements.h"
#include "circulation/desk/LoanRefused.h"
#include "circulation/reservations/ReservationStatements.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace circulation {

ReservationWriter::ReservationWriter(const db::Database& database, const LendingDeskKind& kind)
    : database_(database), kind_(kind) {}

void ReservationWriter::reserve(const NewReservation& reservation) {
  db::Transaction transaction(database_);
  // Held until the commit, so the reader cannot be deleted with a reservation on the way.
  db::Query reader(database_, deskStatements::lockReader(database_.dialect()));
  reader.bind(QStringLiteral(":id"), reservation.readerId).exec();
  // No row means the reader no longer exists, so the reservation is refused before anything is
  // inserted.
  if (!reader.next()) throw LoanRefused(LoanRefused::Reason::NoReader);
  // finish ends the reader query's result set before the next statement runs on the same
  // connection.
  reader.raw().finish();

  db::Query insert(database_, reservationStatements::insertReservation(kind_));
  insert.bind(QStringLiteral(":code"), reservation.number)
      .bind(QStringLiteral(":today"), reservation.today)
      .bind(QStringLiteral(":operator"), reservation.operatorName)
      .bind(QStringLiteral(":item"), reservation.itemId)
      .bind(QStringLiteral(":reader"), reservation.readerId)
      .bind(QStringLiteral(":planned"), reservation.planned)
      .execExpecting(1);
  db::Query reserved(database_, reservationStatements::raiseReserved(kind_));
  // Expecting exactly one row makes a deleted item fail the transaction, so the inserted
  // reservation rolls back with it.
  reserved.bind(QStringLiteral(":id"), reservation.itemId).execExpecting(1);
  transaction.commit();
}

void ReservationWriter::cancel(int reservationId) {
  db::Transaction transaction(database_);
  db::Query reservation(database_, deskStatements::closeReservation(kind_, 2));
  reservation.bind(QStringLiteral(":id"), reservationId).exec();
  // No row means the reservation was not open, so it is refused rather than lowering the count
  // twice.
  if (!reservation.next()) throw LoanRefused(LoanRefused::Reason::NotCurrent);
  // The closing statement returns the reservation's item, and its counter is lowered next.
  const int item = reservation.value(0).toInt();
  reservation.raw().finish();
  db::Query counters(database_,
                     deskStatements::changeCounters(
                         kind_, deskStatements::loweredCounter(database_.dialect(), QStringLiteral("YYSL"))));
  counters.bind(QStringLiteral(":id"), item).execExpecting(1);
  transaction.commit();
}

}  // namespace circulation
