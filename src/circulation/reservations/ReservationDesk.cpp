/*
 * Desk logic for reservations of one lending kind: listing the open ones, reserving, cancelling
 * and turning a reservation into a loan. identification_ supplies the chosen item and reader,
 * reservations_ and loans_ do the writing, and context_ supplies today and the operator. Every
 * operation ends through refused(), failed(), outcomeUnknown() or finish(). These prompt the
 * librarian, and after a commit or some failures they read the list again through reloader_ and
 * refresh the item's counts.
 */
#include "circulation/reservations/ReservationDesk.h"

#include "circulation/desk/DeskStatements.h"
#include "circulation/desk/LoanRefused.h"
#include "circulation/reservations/ReservationStatements.h"
#include "common/Counters.h"
#include "common/NumberRoutines.h"
#include "platform/db/CommitOutcomeUnknown.h"
#include "platform/db/Query.h"

namespace circulation {

// kind.lending is dereferenced here and throughout, so it must be set.
ReservationDesk::ReservationDesk(const db::Database& database, const ReservationDeskKind& kind,
                                 DeskPrompts* prompts)
    : database_(database),
      kind_(kind),
      prompts_(prompts),
      identification_(database, *kind.lending, prompts,
                      {reservationText::duplicateBarCode, reservationText::readerVanished}),
      reservations_(database, *kind.lending),
      loans_(database, *kind.lending) {}

ListQuery ReservationDesk::listQuery() const {
  return {reservationStatements::openReservations(*kind_.lending),
          {},
          {QStringLiteral("YYRQ"), QStringLiteral("JYRQ"), QStringLiteral("CSRQ")}};
}

// The IDs go through toInt(), so a missing value becomes 0, which the id <= 0 checks below refuse.
// The copies, loan days and loan limit stay QVariant so that null can select the kind's default.
ReservationRow ReservationDesk::rowFrom(const std::function<QVariant(const QString&)>& field) const {
  ReservationRow row;
  row.id = field(QStringLiteral("Id")).toInt();
  row.itemId = field(kind_.lending->itemColumn).toInt();
  row.readerId = field(QStringLiteral("ReaderId")).toInt();
  row.freeCopies = field(QStringLiteral("sysl"));
  row.loanDays = field(kind_.lending->loanDaysColumn);
  row.loanLimit = field(kind_.lending->loanLimitColumn);
  return row;
}

QDate ReservationDesk::proposedDueDate(const ReservationRow& row) const {
  // For example, a null loanDays with a default of 30 gives today plus 30 days.
  const int days = row.loanDays.isNull() ? kind_.lending->defaultLoanDays : row.loanDays.toInt();
  return context_.today.addDays(days);
}

QString ReservationDesk::ageText(const QVariant& birthDate) const {
  const QDate born = db::dateFromValue(birthDate);
  if (!born.isValid()) return {};
  // Subtracts years only, ignoring whether the birthday has passed: someone born late in one year
  // counts as 30 on an early day thirty years on.
  return QString::number(context_.today.year() - born.year());
}

int ReservationDesk::loanLimitOf(const ReservationRow& row) const {
  return row.loanLimit.isNull() ? kind_.lending->defaultLoanLimit : row.loanLimit.toInt();
}

int ReservationDesk::freeCopiesOf(const ReservationRow& row) const {
  if (row.freeCopies.toInt() > 0) return row.freeCopies.toInt();
  // A copy given back since the list was read is not refused; the loan's own guard decides.
  db::Query query(database_, reservationStatements::freeCopies(*kind_.lending));
  return query.bind(QStringLiteral(":id"), row.itemId).scalar().toInt();
}

int ReservationDesk::currentLoanCount(int readerId) const {
  // Read and ended before the number is drawn: SQLite would otherwise keep this snapshot open
  // and refuse the write.
  db::Query count(database_, deskStatements::currentLoanCount(*kind_.lending));
  return count.bind(QStringLiteral(":reader"), readerId).scalar().toInt();
}

QString ReservationDesk::limitMessage(int limit) const {
  // For example, a limit of 5 gives the prefix, "5", then the suffix.
  return kind_.lending->limitMessagePrefix + QString::number(limit) + kind_.lending->limitMessageSuffix;
}

// ---------------------------------------------------------------- operations

DeskOutcome ReservationDesk::reserve(const QDate& planned) {
  // The item is checked before the reader, so with neither chosen only the item message appears.
  if (identification_.item().selectedId <= 0) return refused(kind_.lending->selectItemMessage);
  if (!identification_.hasReader()) return refused(reservationText::selectReader);

  NewReservation reservation;
  reservation.today = context_.today;
  reservation.operatorName = context_.operatorName;
  reservation.itemId = identification_.item().selectedId;
  reservation.readerId = identification_.reader().id;
  // A missing or invalid planned date falls back to kFallbackDays from today.
  reservation.planned = planned.isValid() ? planned : context_.today.addDays(kFallbackDays);
  try {
    reservation.number = common::NextDocumentNumber(database_, kind_.numberSeries, context_.today,
                                                    common::NumberUse::WrittenAtOnce);
    reservations_.reserve(reservation);
  } catch (const LoanRefused&) {
    return failed(reservationText::reserveFailed, false);
  } catch (const db::CommitOutcomeUnknown&) {
    return outcomeUnknown();
  } catch (const db::DbError& error) {
    return failed(reservationText::reserveFailed, false, &error);
  }
  return finish({DeskOutcome::Kind::Done, reservationText::reserveDone, {}, {}});
}

DeskOutcome ReservationDesk::cancel(const ReservationRow& row) {
  if (row.id <= 0) return {};
  try {
    reservations_.cancel(row.id);
  } catch (const LoanRefused&) {
    // Unlike a failed reserve, a refused cancel reads the list again, so the screen shows the
    // reservation as it now stands.
    return failed(reservationText::cancelFailed, true);
  } catch (const db::CommitOutcomeUnknown&) {
    return outcomeUnknown();
  } catch (const db::DbError& error) {
    return failed(reservationText::cancelFailed, false, &error);
  }
  return finish({DeskOutcome::Kind::Done, reservationText::cancelDone, {}, {}});
}

DeskOutcome ReservationDesk::turnIntoLoan(const ReservationRow& row, const QString& depositText,
                                          const QDate& due) {
  // A row without an ID returns an empty outcome with no prompt, as cancel() does.
  if (row.id <= 0) return {};
  NewLoan loan;
  loan.lentOn = context_.today;
  loan.operatorName = context_.operatorName;
  loan.itemId = row.itemId;
  loan.readerId = row.readerId;
  loan.deposit = common::AmountTextValue(depositText);
  loan.due = due.isValid() ? due : context_.today.addDays(kFallbackDays);
  loan.loanLimit = loanLimitOf(row);
  // These checks and the number are read before the write, so a failure here can only be a read
  // error and the list is not reloaded.
  try {
    if (freeCopiesOf(row) <= 0) return refused(kind_.allLentMessage);
    if (currentLoanCount(row.readerId) >= loan.loanLimit) return refused(limitMessage(loan.loanLimit));
    loan.number = common::NextDocumentNumber(database_, kind_.lending->numberSeries, context_.today,
                                             common::NumberUse::WrittenAtOnce);
  } catch (const db::DbError& error) {
    return failed(reservationText::turnFailed, false, &error);
  }

  try {
    // The write's own guard can still refuse if copies or loans changed since the checks. Those
    // two reasons give the same messages as the checks, and any other reason fails and reloads the
    // list.
    loans_.lendReserved(loan, row.id);
  } catch (const LoanRefused& refusal) {
    switch (refusal.reason()) {
      case LoanRefused::Reason::NoFreeCopy:
        return refused(kind_.allLentMessage);
      case LoanRefused::Reason::OverLoanLimit:
        return refused(limitMessage(loan.loanLimit));
      default:
        return failed(reservationText::turnFailed, true);
    }
  } catch (const db::CommitOutcomeUnknown&) {
    return outcomeUnknown();
  } catch (const db::DbError& error) {
    return failed(reservationText::turnFailed, false, &error);
  }
  return finish({DeskOutcome::Kind::Done, reservationText::turnDone, {}, {}});
}

// ---------------------------------------------------------------- outcomes

DeskOutcome ReservationDesk::refused(const QString& message) {
  prompts_->message(message);
  return {DeskOutcome::Kind::Refused, message, {}, {}};
}

DeskOutcome ReservationDesk::failed(const QString& message, bool reload, const db::DbError* cause) {
  DeskOutcome outcome{DeskOutcome::Kind::Failed, message, {}, {}};
  // The reload's error goes into the outcome; only the failure itself is prompted here.
  if (reload) outcome.reloadError = reloadList();
  sayFailure(*prompts_, message, cause);
  return outcome;
}

// The connection broke while the commit was under way: the operation may stand, so the list is
// read again and the librarian asked to look, never told it failed.
DeskOutcome ReservationDesk::outcomeUnknown() {
  return finish({DeskOutcome::Kind::Unknown, reservationText::commitOutcomeUnknown, {}, {}});
}

// After the commit: the operation stands whatever the reload does, so a reload that fails is
// reported beside the success message, never as the operation's failure.
DeskOutcome ReservationDesk::finish(DeskOutcome outcome) {
  // For example, a reserve that committed but whose reload throws prompts reserveDone first, then
  // the reload's error text.
  outcome.reloadError = reloadList();
  prompts_->message(outcome.message);
  if (!outcome.reloadError.isEmpty()) prompts_->message(outcome.reloadError);
  return outcome;
}

QString ReservationDesk::reloadList() {
  try {
    // reloader_ is optional, and the item counts are refreshed even without it; any db::DbError
    // from either step becomes the returned text.
    if (reloader_) reloader_();
    // The item of the first tab counts its copies reserved and lent as they now stand.
    identification_.refreshItemCounts();
  } catch (const db::DbError& error) {
    return error.text();
  }
  return {};
}

}  // namespace circulation
