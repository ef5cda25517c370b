#pragma once

#include <QString>

#include "circulation/desk/LendingDeskKind.h"

// The statement texts of the reservation desks; every value is a named parameter. The turn into
// a loan and the closing of a reservation are the lending desk's statements.
namespace circulation::reservationStatements {

// Every open reservation with its item, its reader and the reader's category (a reader without
// one still listed), the oldest first.
QString openReservations(const LendingDeskKind& kind);
// :code, :today, :operator, :item, :reader, :planned
QString insertReservation(const LendingDeskKind& kind);
// :id; one more copy reserved.
QString raiseReserved(const LendingDeskKind& kind);
// :id; the free copies of an item (copies held minus copies lent, null when either is).
QString freeCopies(const LendingDeskKind& kind);

}  // namespace circulation::reservationStatements
