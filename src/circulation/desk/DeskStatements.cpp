/*
 * Builds the lending desk's SQL texts, splicing table and column names from a LendingDeskKind with
 * QString::arg while the values stay named parameters for the caller to bind. Guarded UPDATEs put
 * their checks in the WHERE clause and return columns with RETURNING, so a guard that refuses
 * returns no row.
 */
#include "circulation/desk/DeskStatements.h"

namespace circulation::deskStatements {

// LIMIT 2 is enough to tell a unique reader from a duplicate; the LEFT JOIN keeps readers without
// a category, whose rule columns then come back null.
QString readersBy(const QString& column) {
  return QStringLiteral(
             "SELECT a.*, b.Name as TypeName, b.TSTS, b.TSSL, b.QKTS, b.QKSL, b.TSXJCS, b.QKXJCS "
             "FROM Readers a LEFT JOIN ReaderType b ON a.TypeId = b.Id WHERE a.%1 = :value ORDER BY a.ID "
             "LIMIT 2")
      .arg(column);
}

// stateCondition follows "a.", so it must start with a loan column: "State < 2" gives a.State < 2.
QString loanList(const LendingDeskKind& kind, const QString& stateCondition) {
  return QStringLiteral(
             "SELECT a.*, %1 FROM %2 a, %3 b WHERE a.%4 = b.Id AND a.%5 AND a.ReaderId = :id ORDER BY "
             "a.JYRQ, a.Id")
      .arg(kind.listItemColumns, kind.loanTable, kind.archiveTable, kind.itemColumn, stateCondition);
}

QString itemBy(const LendingDeskKind& kind, const QString& column) {
  // Either empty or ending in ", ", so with issue columns the list reads Name, QKND, QKQH, KCZL.
  const QString issue = kind.hasIssueColumns ? QStringLiteral("QKND, QKQH, ") : QString();
  return QStringLiteral(
             "SELECT ID, Code, BarCode, Name, %1KCZL, JYSL, YYSL FROM %2 WHERE %3 = :value ORDER BY ID LIMIT "
             "1")
      .arg(issue, kind.archiveTable, column);
}

QString currentLoanCount(const LendingDeskKind& kind) {
  // STATE below 2 covers new loans (0) and renewed ones (1).
  return QStringLiteral("SELECT count(*) FROM %1 WHERE ReaderId = :reader AND STATE < 2").arg(kind.loanTable);
}

QString currentLoanRenewals(const LendingDeskKind& kind) {
  return QStringLiteral("SELECT YQCS FROM %1 WHERE Id = :id AND ReaderId = :reader AND STATE < 2")
      .arg(kind.loanTable);
}

QString lockReader(db::Dialect dialect) {
  // Other dialects read the row without locking it.
  return dialect == db::Dialect::Postgres ? QStringLiteral("SELECT ID FROM Readers WHERE ID = :id FOR UPDATE")
                                          : QStringLiteral("SELECT ID FROM Readers WHERE ID = :id");
}

QString lendCopy(const LendingDeskKind& kind) {
  // The check and the increment are one statement: with KCZL 3 and JYSL 3 no row is updated and
  // nothing is returned.
  return QStringLiteral(
             "UPDATE %1 SET JYSL = coalesce(JYSL, 0) + 1, JYCS = coalesce(JYCS, 0) + 1 "
             "WHERE ID = :id AND coalesce(JYSL, 0) < coalesce(KCZL, 0) RETURNING KCZL, JYSL, YYSL")
      .arg(kind.archiveTable);
}

QString lendReservedCopy(const LendingDeskKind& kind, db::Dialect dialect) {
  // YYSL goes through loweredCounter, so a null or 0 count stays 0; JYCS is left as it was.
  return QStringLiteral(
             "UPDATE %1 SET %2, JYSL = coalesce(JYSL, 0) + 1 "
             "WHERE ID = :id AND coalesce(JYSL, 0) < coalesce(KCZL, 0) RETURNING KCZL, JYSL, YYSL")
      .arg(kind.archiveTable, loweredCounter(dialect, QStringLiteral("YYSL")));
}

QString closeReservation(const LendingDeskKind& kind, int toState) {
  // toState is formatted into the text; the State = 0 guard makes a second close of the same
  // reservation return no row.
  return QStringLiteral("UPDATE %1 SET State = %2 WHERE Id = :id AND State = 0 RETURNING %3, ReaderId")
      .arg(kind.reservationTable, QString::number(toState), kind.itemColumn);
}

QString insertLoan(const LendingDeskKind& kind) {
  return QStringLiteral(
             "INSERT INTO %1 (Code, JYRQ, JYJBR, %2, ReaderId, JYYJ, YHRQ, STATE) "
             "VALUES (:code, :lentOn, :operator, :item, :reader, :deposit, :due, 0) RETURNING Id")
      .arg(kind.loanTable, kind.itemColumn);
}

// With :limit 2 a loan already renewed twice updates no row; each renewal sets STATE 1, which
// keeps the loan under 2 and so current.
QString renew(const LendingDeskKind& kind) {
  return QStringLiteral(
             "UPDATE %1 SET YQCS = coalesce(YQCS, 0) + 1, YQRQ = :today, YQJBR = :operator, YHRQ = :due, "
             "STATE = 1 "
             "WHERE Id = :id AND ReaderId = :reader AND STATE < 2 AND coalesce(YQCS, 0) < :limit")
      .arg(kind.loanTable);
}

QString closeLoan(const LendingDeskKind& kind, const QString& amounts, int toState,
                  const QString& fromState) {
  // amounts is an assignment list and fromState a condition, both spliced in as text.
  return QStringLiteral(
             "UPDATE %1 SET GHRQ = :today, GHJBR = :operator, %2, STATE = %3 "
             "WHERE Id = :id AND ReaderId = :reader AND %4 RETURNING %5")
      .arg(kind.loanTable, amounts, QString::number(toState), fromState, kind.itemColumn);
}

QString loweredCounter(db::Dialect dialect, const QString& column) {
  // A null YYSL gives greatest(-1, 0) = 0 and YYSL 3 gives 2.
  return QStringLiteral("%1 = %2").arg(
      column,
      db::sql::greatest(dialect, QStringLiteral("coalesce(%1, 0) - 1").arg(column), QStringLiteral("0")));
}

QString changeCounters(const LendingDeskKind& kind, const QString& assignments) {
  // assignments is spliced in as it is; only :id is bound.
  return QStringLiteral("UPDATE %1 SET %2 WHERE ID = :id").arg(kind.archiveTable, assignments);
}

}  // namespace circulation::deskStatements
