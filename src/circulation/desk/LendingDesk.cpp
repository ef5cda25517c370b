#include "circulation/desk/LendingDesk.h"

#include "circulation/desk/DeskStatements.h"
#include "circulation/desk/LoanRefused.h"
#include "common/Counters.h"
#include "common/NumberRoutines.h"
#include "platform/db/CommitOutcomeUnknown.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace circulation {

namespace {

const QStringList kLoanDateColumns{QStringLiteral("JYRQ"), QStringLiteral("YHRQ"), QStringLiteral("GHRQ"),
                                   QStringLiteral("YQRQ")};

// Before any reader: the lists are opened for a reader that cannot exist.
constexpr int kNoReader = -1;

}  // namespace

LendingDesk::LendingDesk(const db::Database& database, const LendingDeskKind& kind, DeskPrompts* prompts)
    : database_(database),
      kind_(kind),
      prompts_(prompts),
      writer_(database, kind),
      identification_(database, kind, prompts, {kind.duplicateBarCodeMessage, {}}) {
  identification_.setReaderChanged([this] { readerChanged(); });
}

// ---------------------------------------------------------------- the reader

void LendingDesk::readerChanged() {
  listedCurrentLoans_.reset();
  dueDateBox_ = hasReader() ? context_.today.addDays(readerLoanDays()) : QDate();
}

int LendingDesk::ruleOrDefault(const QString& column, int fallback) const {
  if (!hasReader()) return fallback;
  const QVariant value = reader().value(column);
  return value.isNull() ? fallback : value.toInt();
}

int LendingDesk::readerLoanDays() const {
  return ruleOrDefault(kind_.loanDaysColumn, kind_.defaultLoanDays);
}

int LendingDesk::readerLoanLimit() const {
  return ruleOrDefault(kind_.loanLimitColumn, kind_.defaultLoanLimit);
}

int LendingDesk::readerRenewalLimit() const {
  return ruleOrDefault(kind_.renewalLimitColumn, kind_.defaultRenewals);
}

ListQuery LendingDesk::loanList(const QString& stateCondition) const {
  return {deskStatements::loanList(kind_, stateCondition),
          {{QStringLiteral(":id"), hasReader() ? reader().id : kNoReader}},
          kLoanDateColumns};
}

ListQuery LendingDesk::currentLoansQuery() const {
  return loanList(QStringLiteral("State < 2"));
}

ListQuery LendingDesk::lostItemsQuery() const {
  return loanList(QStringLiteral("State = 3"));
}

QList<LoanRow> LendingDesk::readLoans(const ListQuery& list) const {
  db::Query query(database_, list.statement);
  for (auto value = list.parameters.cbegin(); value != list.parameters.cend(); ++value)
    query.bind(value.key(), value.value());
  query.exec();
  const QString prefix = kind_.hasIssueColumns ? QStringLiteral("QK") : QStringLiteral("Ts");
  QList<LoanRow> rows;
  while (query.next()) {
    LoanRow row;
    row.id = query.integer(QStringLiteral("Id"));
    row.due = query.date(QStringLiteral("YHRQ"));
    row.itemBarCode = query.text(prefix + QStringLiteral("BarCode"));
    rows.append(row);
  }
  return rows;
}

QList<LoanRow> LendingDesk::currentLoans() {
  QList<LoanRow> rows = readLoans(currentLoansQuery());
  noteCurrentLoansListed(static_cast<int>(rows.size()));
  return rows;
}

void LendingDesk::noteCurrentLoansListed(int rows) {
  if (hasReader()) listedCurrentLoans_ = rows;
}

QList<LoanRow> LendingDesk::lostItems() const {
  return readLoans(lostItemsQuery());
}

int LendingDesk::currentLoanCount() const {
  db::Query query(database_, deskStatements::currentLoanCount(kind_));
  return query.bind(QStringLiteral(":reader"), reader().id).scalar().toInt();
}

// ---------------------------------------------------------------- proposals

void LendingDesk::proposeFromCurrentLoan(const QDate& due) {
  if (!due.isValid()) {
    renewalDateBox_ = QDate();
    fineBox_.clear();
    return;
  }
  renewalDateBox_ = due.addDays(readerLoanDays());
  const qint64 daysLate = due.daysTo(context_.today);
  fineBox_ = daysLate > 0 ? common::FormatRounded(2, static_cast<double>(daysLate) * context_.finePerDay)
                          : QString();
}

// ---------------------------------------------------------------- operations

Signature LendingDesk::signature() const {
  return {context_.operatorName, context_.today};
}

DeskOutcome LendingDesk::refused(const QString& message) {
  if (!message.isEmpty()) prompts_->message(message);
  return {DeskOutcome::Kind::Refused, message, {}, {}};
}

DeskOutcome LendingDesk::failed(const QString& message, ListsToReload reload, const db::DbError* cause) {
  DeskOutcome outcome{DeskOutcome::Kind::Failed, message, reload, {}};
  if (reload.currentLoans) listedCurrentLoans_.reset();
  // A loan that changed elsewhere leaves the list stale: it is shown as it now stands.
  if (reloader_ && (reload.currentLoans || reload.lostItems)) {
    try {
      reloader_(reload);
    } catch (const db::DbError& error) {
      outcome.reloadError = error.text();
    }
  }
  sayFailure(*prompts_, message, cause);
  return outcome;
}

// The connection broke while the commit was under way: the operation may stand. Both lists and
// the item are read again and the librarian is asked to look, never told it failed (doing it
// again could lend twice).
DeskOutcome LendingDesk::outcomeUnknown() {
  return finish({DeskOutcome::Kind::Unknown, deskText::commitOutcomeUnknown, {true, true}, {}});
}

// After the commit: the operation stands whatever the reload does, so a reload that fails is
// reported beside the success message, never as the operation's failure.
DeskOutcome LendingDesk::finish(DeskOutcome outcome, std::optional<ItemCounts> itemAsLeft) {
  // The list as shown before no longer counts the reader's loans; its reload tells anew.
  if (outcome.reload.currentLoans) listedCurrentLoans_.reset();
  try {
    if (reloader_) reloader_(outcome.reload);
    // The item on the panel may be the one just lent, given back, reported lost or found.
    if (!itemAsLeft)
      identification_.refreshItemCounts();
    else if (itemAsLeft->itemId == item().selectedId)
      identification_.setItemCounts(itemAsLeft->copiesHeld, itemAsLeft->copiesLent,
                                    itemAsLeft->copiesReserved);
  } catch (const db::DbError& error) {
    outcome.reloadError = error.text();
  }
  prompts_->message(outcome.message);
  if (!outcome.reloadError.isEmpty()) prompts_->message(outcome.reloadError);
  return outcome;
}

DeskOutcome LendingDesk::lend(const QString& depositText, const QDate& dueDate) {
  if (!hasReader()) return {};
  const int limit = readerLoanLimit();
  if (item().selectedId <= 0) return refused(kind_.selectItemMessage);
  const QString limitMessage = kind_.limitMessagePrefix + QString::number(limit) + kind_.limitMessageSuffix;

  // The counts shown and the loans listed may be old. Where they let the lend go on, the
  // transaction checks both again as they stand; where they would refuse it or ask, they are
  // read again first, so nothing is refused for a copy or a loan given back meanwhile.
  NewLoan loan;
  try {
    if (item().copiesLent + item().copiesReserved >= item().copiesHeld) identification_.refreshItemCounts();
    if (item().copiesLent >= item().copiesHeld) return refused(kind_.allLentMessage);
    if (item().copiesLent + item().copiesReserved >= item().copiesHeld &&
        !prompts_->askYesNo(kind_.allReservedQuestion, deskText::questionTitle))
      return {DeskOutcome::Kind::Refused, {}, {}, {}};
    if (listedCurrentLoans_.value_or(limit) >= limit && currentLoanCount() >= limit)
      return refused(limitMessage);
    loan.number = common::NextDocumentNumber(database_, kind_.numberSeries, context_.today,
                                             common::NumberUse::WrittenAtOnce);
  } catch (const db::DbError& error) {
    return failed(deskText::lendFailed, {}, &error);
  }

  loan.lentOn = context_.today;
  loan.operatorName = context_.operatorName;
  loan.itemId = item().selectedId;
  loan.readerId = reader().id;
  loan.deposit = common::AmountTextValue(depositText);
  loan.due = dueDate.isValid() ? dueDate : context_.today.addDays(kind_.defaultLoanDays);
  loan.loanLimit = limit;
  LentCopy lent;
  try {
    lent = writer_.lend(loan);
  } catch (const LoanRefused& refusal) {
    switch (refusal.reason()) {
      case LoanRefused::Reason::NoFreeCopy:
        return refusedAsAllLent();
      case LoanRefused::Reason::OverLoanLimit:
        return refused(limitMessage);
      default:
        return failed(deskText::lendFailed);
    }
  } catch (const db::CommitOutcomeUnknown&) {
    return outcomeUnknown();
  } catch (const db::DbError& error) {
    return failed(deskText::lendFailed, {}, &error);
  }
  return finish({DeskOutcome::Kind::Done, deskText::lendDone, {true, false}, {}},
                ItemCounts{loan.itemId, lent.copiesHeld, lent.copiesLent, lent.copiesReserved});
}

// Every copy went out meanwhile: the panel shows the item as it now stands.
DeskOutcome LendingDesk::refusedAsAllLent() {
  try {
    identification_.refreshItemCounts();
  } catch (const db::DbError&) {
    // The refusal stands; the counts stay as they were shown.
  }
  return refused(kind_.allLentMessage);
}

DeskOutcome LendingDesk::renew(int loanId, const QDate& newDueDate) {
  if (!hasReader() || loanId <= 0) return {};
  const int limit = readerRenewalLimit();
  const ListsToReload current{true, false};
  const QDate due = newDueDate.isValid() ? newDueDate : context_.today.addDays(kind_.renewalFallbackDays);
  try {
    writer_.renew(loanId, reader().id, limit, due, signature());
  } catch (const LoanRefused&) {
    return renewalRefused(loanId, limit);
  } catch (const db::CommitOutcomeUnknown&) {
    return outcomeUnknown();
  } catch (const db::DbError& error) {
    return failed(kind_.renewFailedMessage, {}, &error);
  }
  return finish({DeskOutcome::Kind::Done, kind_.renewDoneMessage, current, {}});
}

// The renewal's guard refused: a loan renewed as often as allowed is told so; one that is no
// longer current (closed elsewhere) fails and its list is shown as it now stands.
DeskOutcome LendingDesk::renewalRefused(int loanId, int limit) {
  const ListsToReload current{true, false};
  try {
    db::Query loan(database_, deskStatements::currentLoanRenewals(kind_));
    loan.bind(QStringLiteral(":id"), loanId).bind(QStringLiteral(":reader"), reader().id).exec();
    if (loan.next() && loan.integer(QStringLiteral("YQCS")) >= limit)
      return refused(deskText::tooManyRenewals);
  } catch (const db::DbError& error) {
    return failed(kind_.renewFailedMessage, {}, &error);
  }
  return failed(kind_.renewFailedMessage, current);
}

template <typename Write>
DeskOutcome LendingDesk::closingOperation(int loanId, const QString& doneMessage,
                                          const QString& failedMessage, ListsToReload reload, Write write) {
  if (!hasReader() || loanId <= 0) return {};
  ItemCounts itemAsLeft;
  try {
    itemAsLeft = write();
  } catch (const LoanRefused&) {
    return failed(failedMessage, reload);
  } catch (const db::CommitOutcomeUnknown&) {
    return outcomeUnknown();
  } catch (const db::DbError& error) {
    return failed(failedMessage, {}, &error);
  }
  return finish({DeskOutcome::Kind::Done, doneMessage, reload, {}}, itemAsLeft);
}

DeskOutcome LendingDesk::returnLoan(int loanId, const QString& fineText, const QString& damageText) {
  return closingOperation(loanId, kind_.returnDoneMessage, kind_.returnFailedMessage, {true, false}, [&] {
    return writer_.giveBack(loanId, reader().id, common::AmountTextValue(fineText),
                            common::AmountTextValue(damageText), signature());
  });
}

DeskOutcome LendingDesk::reportLost(int loanId, const QString& compensationText) {
  return closingOperation(loanId, kind_.lossDoneMessage, kind_.lossFailedMessage, {true, true}, [&] {
    return writer_.reportLost(loanId, reader().id, common::AmountTextValue(compensationText), signature());
  });
}

DeskOutcome LendingDesk::recordFound(int lostLoanId, const QString& fineText, const QString& damageText) {
  return closingOperation(lostLoanId, kind_.foundDoneMessage, kind_.foundFailedMessage, {false, true}, [&] {
    return writer_.recordFound(lostLoanId, reader().id, common::AmountTextValue(fineText),
                               common::AmountTextValue(damageText), signature());
  });
}

}  // namespace circulation
