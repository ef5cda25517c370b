/*
 * Runs each desk operation in a db::Transaction that is committed only as its last step, so a
 * throw before that point leaves nothing written. The throw is either LoanRefused, when a guarded
 * statement let no row through, or db::DbError. A lend locks the reader row, counts a copy out
 * with a guarded stock statement, then checks the reader's loan count and inserts the loan. A
 * closing operation moves the loan's state with a guarded update that returns the loan's item,
 * then adjusts that item's counters and returns them. The private helpers open no transaction of
 * their own and rely on the caller's.
 */
#include "circulation/desk/LoanWriter.h"

#include "circulation/desk/DeskStatements.h"
#include "circulation/desk/LoanRefused.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace circulation {

namespace {

// These conditions are spliced into the closing statement as the state the loan must be in.
// Current loans are states 0 and 1, and lost loans are state 3.
constexpr auto kCurrent = "STATE < 2";
constexpr auto kLost = "STATE = 3";

}  // namespace

LoanWriter::LoanWriter(const db::Database& database, const LendingDeskKind& kind)
    : database_(database), kind_(kind) {}

void LoanWriter::lockReader(int readerId) const {
  // Loans of one reader are counted under the reader row's lock, so two desks lending to the
  // same reader take turns. SQLite transactions already hold the whole database.
  db::Query query(database_, deskStatements::lockReader(database_.dialect()));
  query.bind(QStringLiteral(":id"), readerId).exec();
  // No row back means the reader id matched nothing. The lock taken here holds until the caller's
  // transaction ends.
  if (!query.next()) throw LoanRefused(LoanRefused::Reason::NoReader);
}

LentCopy LoanWriter::lend(const NewLoan& loan) {
  db::Transaction transaction(database_);
  // The reader is locked before writeLoan, so the count inside it is read under the lock, and the
  // commit is reached only if every step passed.
  lockReader(loan.readerId);
  const LentCopy lent = writeLoan(loan, deskStatements::lendCopy(kind_));
  transaction.commit();
  return lent;
}

LentCopy LoanWriter::lendReserved(const NewLoan& loan, int reservationId) {
  db::Transaction transaction(database_);
  // The reservation leaves state 0 first: a second workstation turning or cancelling it waits
  // for this transaction and then finds nothing to change.
  db::Query reservation(database_, deskStatements::closeReservation(kind_, 1));
  reservation.bind(QStringLiteral(":id"), reservationId).exec();
  // The reservation row returned must belong to this loan's item and reader. If it does not, the
  // throw leaves the transaction uncommitted, so the reservation's state change is not kept
  // either.
  if (!reservation.next() || reservation.integer(kind_.itemColumn) != loan.itemId ||
      reservation.integer(QStringLiteral("ReaderId")) != loan.readerId)
    throw LoanRefused(LoanRefused::Reason::NotCurrent);
  // The result set is finished before the next statement runs on the same connection. Each query
  // in this file does the same once its row has been read.
  reservation.raw().finish();
  // The reader is locked only after the reservation is closed, so a reservation that is no longer
  // open refuses before the reader row is touched.
  lockReader(loan.readerId);
  const LentCopy lent = writeLoan(loan, deskStatements::lendReservedCopy(kind_, database_.dialect()));
  transaction.commit();
  return lent;
}

LentCopy LoanWriter::writeLoan(const NewLoan& loan, const QString& stockStatement) const {
  // The item's row comes back only when its guard let the copy go.
  db::Query stock(database_, stockStatement);
  stock.bind(QStringLiteral(":id"), loan.itemId).exec();
  // The stock statement runs before the limit check. If the check or the insert later throws, the
  // counter change made here goes back with the uncommitted transaction.
  if (!stock.next()) throw LoanRefused(LoanRefused::Reason::NoFreeCopy);
  LentCopy lent;
  lent.copiesHeld = stock.integer(QStringLiteral("KCZL"));
  lent.copiesLent = stock.integer(QStringLiteral("JYSL"));
  lent.copiesReserved = stock.integer(QStringLiteral("YYSL"));
  stock.raw().finish();

  // Counted after the reader's lock is held: no other desk can add a loan for this reader
  // before this transaction ends.
  db::Query count(database_, deskStatements::currentLoanCount(kind_));
  const int current = count.bind(QStringLiteral(":reader"), loan.readerId).scalar().toInt();
  count.raw().finish();
  // With a limit of 3, a reader who already holds 3 current loans is refused. A reader holding 2
  // gets the insert and ends with 3.
  if (current >= loan.loanLimit) throw LoanRefused(LoanRefused::Reason::OverLoanLimit);

  db::Query insert(database_, deskStatements::insertLoan(kind_));
  insert.bind(QStringLiteral(":code"), loan.number)
      .bind(QStringLiteral(":lentOn"), loan.lentOn)
      .bind(QStringLiteral(":operator"), loan.operatorName)
      .bind(QStringLiteral(":item"), loan.itemId)
      .bind(QStringLiteral(":reader"), loan.readerId)
      .bind(QStringLiteral(":deposit"), loan.deposit)
      .bind(QStringLiteral(":due"), loan.due)
      .exec();
  // The insert must return the new row, whose first column is read as the loan id. No row here is
  // a database failure, not a refusal.
  if (!insert.next()) throw db::DbError(QStringLiteral("借阅记录未能写入"));
  lent.loanId = insert.value(0).toInt();
  insert.raw().finish();
  return lent;
}

void LoanWriter::renew(int loanId, int readerId, int renewalLimit, const QDate& newDue, const Signature& by) {
  db::Transaction transaction(database_);
  db::Query query(database_, deskStatements::renew(kind_));
  query.bind(QStringLiteral(":today"), by.today)
      .bind(QStringLiteral(":operator"), by.operatorName)
      .bind(QStringLiteral(":due"), newDue)
      .bind(QStringLiteral(":id"), loanId)
      .bind(QStringLiteral(":reader"), readerId)
      .bind(QStringLiteral(":limit"), renewalLimit)
      .exec();
  // The guards sit in the update itself, so exactly one changed row means the loan was renewed.
  // Zero rows may mean the loan is not current, belongs to another reader or has reached the
  // limit; all three refuse alike as NotCurrent.
  if (query.rowsAffected() != 1) throw LoanRefused(LoanRefused::Reason::NotCurrent);
  transaction.commit();
}

int LoanWriter::closeLoan(int loanId, int readerId, const QString& fromState, int toState,
                          const QString& amounts, const QVariantHash& values, const Signature& by) const {
  db::Query query(database_, deskStatements::closeLoan(kind_, amounts, toState, fromState));
  query.bind(QStringLiteral(":today"), by.today)
      .bind(QStringLiteral(":operator"), by.operatorName)
      .bind(QStringLiteral(":id"), loanId)
      .bind(QStringLiteral(":reader"), readerId);
  // The hash's keys are the placeholders named in `amounts`, for example ":damage" and ":fine",
  // and they are bound after the fixed ones.
  for (auto value = values.cbegin(); value != values.cend(); ++value) query.bind(value.key(), value.value());
  query.exec();
  // The loan's row comes back only when it was in the state the operation needs.
  if (!query.next()) throw LoanRefused(LoanRefused::Reason::NotCurrent);
  // Column 0 of the returned row is read as the loan's item id.
  const int item = query.value(0).toInt();
  query.raw().finish();
  return item;
}

ItemCounts LoanWriter::changeCounters(int itemId, const QString& assignments) const {
  db::Query query(database_, deskStatements::changeCounters(kind_, assignments) +
                                 QStringLiteral(" RETURNING KCZL, JYSL, YYSL"));
  query.bind(QStringLiteral(":id"), itemId).exec();
  // RETURNING gives the counts as they stand after the assignments. If the item row is gone, the
  // error thrown comes from db::failure::rowsChanged, expecting 1 row and getting 0, rather than a
  // LoanRefused.
  if (!query.next()) throw db::failure::rowsChanged(1, 0);
  const ItemCounts counts{itemId, query.integer(QStringLiteral("KCZL")),
                          query.integer(QStringLiteral("JYSL")), query.integer(QStringLiteral("YYSL"))};
  query.raw().finish();
  return counts;
}

ItemCounts LoanWriter::giveBack(int loanId, int readerId, double fine, double damage, const Signature& by) {
  db::Transaction transaction(database_);
  const int item =
      closeLoan(loanId, readerId, QLatin1String(kCurrent), 2, QStringLiteral("SHPC = :damage, CQFK = :fine"),
                {{QStringLiteral(":damage"), damage}, {QStringLiteral(":fine"), fine}}, by);
  // A return lowers only the lent count, so the copy stays among those held.
  const ItemCounts counts =
      changeCounters(item, deskStatements::loweredCounter(database_.dialect(), QStringLiteral("JYSL")));
  transaction.commit();
  return counts;
}

ItemCounts LoanWriter::reportLost(int loanId, int readerId, double compensation, const Signature& by) {
  db::Transaction transaction(database_);
  const int item =
      closeLoan(loanId, readerId, QLatin1String(kCurrent), 3, QStringLiteral("SHPC = :compensation"),
                {{QStringLiteral(":compensation"), compensation}}, by);
  // Both the lent and the held counts are lowered in one update, because the lost copy is neither
  // out on loan nor held any longer.
  const ItemCounts counts =
      changeCounters(item, deskStatements::loweredCounter(database_.dialect(), QStringLiteral("JYSL")) +
                               QStringLiteral(", ") +
                               deskStatements::loweredCounter(database_.dialect(), QStringLiteral("KCZL")));
  transaction.commit();
  return counts;
}

ItemCounts LoanWriter::recordFound(int loanId, int readerId, double fine, double damage,
                                   const Signature& by) {
  db::Transaction transaction(database_);
  const int item =
      closeLoan(loanId, readerId, QLatin1String(kLost), 4, QStringLiteral("SHPC = :damage, CQFK = :fine"),
                {{QStringLiteral(":damage"), damage}, {QStringLiteral(":fine"), fine}}, by);
  // A null held count reads as 0 and becomes 1; a held count of 4 becomes 5. The lent count is
  // left alone, since reporting the loss already took the copy off it.
  const ItemCounts counts = changeCounters(item, QStringLiteral("KCZL = coalesce(KCZL, 0) + 1"));
  transaction.commit();
  return counts;
}

}  // namespace circulation
