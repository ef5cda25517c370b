/*
 * Keeps each reservation desk kind as a function-local static, built on first call and returned by
 * reference, so every window of one kind shares one object.
 */
#include "circulation/reservations/ReservationDeskKind.h"

namespace circulation {

const ReservationDeskKind& ReservationDeskKind::books() {
  static const ReservationDeskKind kind{&bookLending(), QStringLiteral("TSYY"),
                                        QStringLiteral("此图书已经全部借出！")};
  return kind;
}

const ReservationDeskKind& ReservationDeskKind::periodicals() {
  static const ReservationDeskKind kind{&periodicalLending(), QStringLiteral("QKYY"),
                                        QStringLiteral("此图书已经全部借出！")};
  return kind;
}

}  // namespace circulation
