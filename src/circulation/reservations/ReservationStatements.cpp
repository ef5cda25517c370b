/*
 * Builds the reservation desks' statement texts from a lending desk kind's table and column names,
 * filling placeholders with arg and leaving every value as a named parameter.
 */
#include "circulation/reservations/ReservationStatements.h"

namespace circulation::reservationStatements {

QString openReservations(const LendingDeskKind& kind) {
  // sysl is copies held minus copies lent, so 5 held with 3 lent lists 2. The placeholders %1 to
  // %6 take the item columns, loan-days column, loan-limit column, reservation table, archive
  // table and item column, in that order.
  return QStringLiteral(
             "SELECT a.*, %1, b.KCZL, b.KCZL - b.JYSL as sysl, b.JYSL, b.YYSL, c.Code as DZCode, "
             "c.BarCode as DZBarCode, c.Name as DzName, c.Sex, c.CSRQ, c.GZDW, d.%2, d.%3 "
             "FROM %4 a JOIN %5 b ON a.%6 = b.Id JOIN Readers c ON a.ReaderId = c.Id "
             "LEFT JOIN ReaderType d ON c.TypeId = d.Id WHERE a.State = 0 ORDER BY a.YYRQ, a.Id")
      .arg(kind.listItemColumns, kind.loanDaysColumn, kind.loanLimitColumn, kind.reservationTable,
           kind.archiveTable, kind.itemColumn);
}

QString insertReservation(const LendingDeskKind& kind) {
  return QStringLiteral(
             "INSERT INTO %1 (Code, YYRQ, YYJBR, %2, ReaderId, JYRQ, State) "
             "VALUES (:code, :today, :operator, :item, :reader, :planned, 0)")
      .arg(kind.reservationTable, kind.itemColumn);
}

QString raiseReserved(const LendingDeskKind& kind) {
  // coalesce counts a null as 0, so an item's first reservation sets the count to 1.
  return QStringLiteral("UPDATE %1 SET YYSL = coalesce(YYSL, 0) + 1 WHERE ID = :id").arg(kind.archiveTable);
}

QString freeCopies(const LendingDeskKind& kind) {
  return QStringLiteral("SELECT KCZL - JYSL FROM %1 WHERE ID = :id").arg(kind.archiveTable);
}

}  // namespace circulation::reservationStatements
