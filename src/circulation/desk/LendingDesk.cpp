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
    : database_(database), kind_(kind), prompts_(prompts), writer_(database, kind) {}

// ---------------------------------------------------------------- the reader

void LendingDesk::findReaderByBarCode(const QString& typed) {
  identifyReader(QStringLiteral("BarCode"), typed, TypedBox::BarCode, kind_.duplicateBarCodeMessage);
}

void LendingDesk::findReaderByCode(const QString& typed) {
  identifyReader(QStringLiteral("Code"), typed, TypedBox::Code, deskText::duplicateCode);
}

void LendingDesk::identifyReader(const QString& column, const QString& typed, TypedBox box,
                                 const QString& duplicateMessage) {
  (box == TypedBox::BarCode ? readerBarCodeBox_ : readerCodeBox_) = typed;
  const QString text = typed.trimmed();
  // An empty box would find the readers whose code was left empty: it finds no one.
  if (text.isEmpty()) return clearReader(box);

  db::Query query(database_, deskStatements::readersBy(column));
  query.bind(QStringLiteral(":value"), text).exec();
  if (!query.next()) return clearReader(box);
  const ReaderRow found = readerRow(query);
  const bool duplicate = query.next();
  query.raw().finish();

  if (refusedForState(found)) return clearReader(box);
  takeReader(found);
  if (duplicate) prompts_->message(duplicateMessage);
}

void LendingDesk::chooseReader(int readerId) {
  // The picker's list may be old: the reader is read again, state included.
  db::Query query(database_, deskStatements::readersBy(QStringLiteral("ID")));
  query.bind(QStringLiteral(":value"), readerId).exec();
  if (!query.next()) {
    // Deleted since the picker was loaded.
    reader_.reset();
    listedCurrentLoans_.reset();
    readerBarCodeBox_.clear();
    readerCodeBox_.clear();
    dueDateBox_ = QDate();
    return;
  }
  const ReaderRow found = readerRow(query);
  query.raw().finish();
  if (!refusedForState(found)) takeReader(found);
}

ReaderRow LendingDesk::readerRow(db::Query& query) {
  ReaderRow row;
  row.id = query.integer(QStringLiteral("ID"));
  row.code = query.text(QStringLiteral("Code"));
  row.barCode = query.text(QStringLiteral("BarCode"));
  row.record = query.raw().record();
  return row;
}

bool LendingDesk::refusedForState(const ReaderRow& row) {
  const int state = row.value(QStringLiteral("State")).toInt();
  if (state <= 0) return false;
  const QString message = deskText::readerStateMessage(state);
  if (!message.isEmpty()) prompts_->message(message);
  return true;
}

void LendingDesk::takeReader(const ReaderRow& row) {
  reader_ = row;
  listedCurrentLoans_.reset();
  readerBarCodeBox_ = row.barCode;
  readerCodeBox_ = row.code;
  dueDateBox_ = context_.today.addDays(readerLoanDays());
}

void LendingDesk::clearReader(TypedBox typedBox) {
  reader_.reset();
  listedCurrentLoans_.reset();
  (typedBox == TypedBox::BarCode ? readerCodeBox_ : readerBarCodeBox_).clear();
  dueDateBox_ = QDate();
}

int LendingDesk::ruleOrDefault(const QString& column, int fallback) const {
  if (!reader_) return fallback;
  const QVariant value = reader_->value(column);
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
          {{QStringLiteral(":id"), reader_ ? reader_->id : kNoReader}},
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
  if (reader_) listedCurrentLoans_ = rows;
}

QList<LoanRow> LendingDesk::lostItems() const {
  return readLoans(lostItemsQuery());
}

int LendingDesk::currentLoanCount() const {
  db::Query query(database_, deskStatements::currentLoanCount(kind_));
  return query.bind(QStringLiteral(":reader"), reader_->id).scalar().toInt();
}

// ---------------------------------------------------------------- the item

void LendingDesk::findItemByBarCode(const QString& typed) {
  identifyItem(QStringLiteral("BarCode"), typed, TypedBox::BarCode);
}

void LendingDesk::findItemByCode(const QString& typed) {
  identifyItem(QStringLiteral("Code"), typed, TypedBox::Code);
}

void LendingDesk::identifyItem(const QString& column, const QString& typed, TypedBox box) {
  const QString text = typed.trimmed();
  std::optional<ItemPanel> found;
  if (!text.isEmpty()) found = readItem(column, text);
  if (found) {
    item_ = *found;
    return;
  }
  ItemPanel empty;
  empty.selectedId = -1;
  (box == TypedBox::BarCode ? empty.barCode : empty.code) = typed;
  item_ = empty;
}

void LendingDesk::chooseItem(int itemId) {
  const std::optional<ItemPanel> found = readItem(QStringLiteral("ID"), itemId);
  if (!found) return prompts_->message(kind_.itemVanishedMessage);
  item_ = *found;
}

std::optional<ItemPanel> LendingDesk::readItem(const QString& column, const QVariant& value) const {
  db::Query query(database_, deskStatements::itemBy(kind_, column));
  query.bind(QStringLiteral(":value"), value).exec();
  if (!query.next()) return std::nullopt;
  ItemPanel panel;
  panel.selectedId = query.integer(QStringLiteral("ID"));
  panel.barCode = query.text(QStringLiteral("BarCode"));
  panel.code = query.text(QStringLiteral("Code"));
  panel.name = query.text(QStringLiteral("Name"));
  if (kind_.hasIssueColumns) {
    panel.issueYear = query.text(QStringLiteral("QKND"));
    panel.issueNumber = query.text(QStringLiteral("QKQH"));
  }
  panel.copiesHeld = query.integer(QStringLiteral("KCZL"));
  panel.copiesLent = query.integer(QStringLiteral("JYSL"));
  panel.copiesReserved = query.integer(QStringLiteral("YYSL"));
  panel.countsShown = true;
  return panel;
}

void LendingDesk::refreshItemCounts() {
  if (item_.selectedId <= 0) return;
  const std::optional<ItemPanel> now = readItem(QStringLiteral("ID"), item_.selectedId);
  if (!now) return;
  item_.copiesHeld = now->copiesHeld;
  item_.copiesLent = now->copiesLent;
  item_.copiesReserved = now->copiesReserved;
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
  prompts_->message(message);
  if (cause && cause->isForOperator()) prompts_->message(cause->text());
  return outcome;
}

// The connection broke while the commit was under way: the operation may stand. Both lists and
// the item are read again and the librarian is asked to look, never told it failed (doing it
// again could lend twice).
DeskOutcome LendingDesk::outcomeUnknown() {
  DeskOutcome outcome{DeskOutcome::Kind::Unknown, deskText::commitOutcomeUnknown, {true, true}, {}};
  try {
    if (item_.selectedId > 0) refreshItemCounts();
  } catch (const db::DbError& error) {
    outcome.reloadError = error.text();
  }
  return finish(outcome);
}

// After the commit: the operation stands whatever the reload does, so a reload that fails is
// reported beside the success message, never as the operation's failure.
DeskOutcome LendingDesk::finish(DeskOutcome outcome) {
  // The list as shown before no longer counts the reader's loans; its reload tells anew.
  if (outcome.reload.currentLoans) listedCurrentLoans_.reset();
  try {
    if (reloader_) reloader_(outcome.reload);
  } catch (const db::DbError& error) {
    outcome.reloadError = error.text();
  }
  prompts_->message(outcome.message);
  if (!outcome.reloadError.isEmpty()) prompts_->message(outcome.reloadError);
  return outcome;
}

DeskOutcome LendingDesk::lend(const QString& depositText, const QDate& dueDate) {
  if (!reader_) return {};
  const int limit = readerLoanLimit();
  if (item_.selectedId <= 0) return refused(kind_.selectItemMessage);
  const QString limitMessage = kind_.limitMessagePrefix + QString::number(limit) + kind_.limitMessageSuffix;

  // The counts shown and the loans listed may be old. Where they let the lend go on, the
  // transaction checks both again as they stand; where they would refuse it or ask, they are
  // read again first, so nothing is refused for a copy or a loan given back meanwhile.
  NewLoan loan;
  try {
    if (item_.copiesLent + item_.copiesReserved >= item_.copiesHeld) refreshItemCounts();
    if (item_.copiesLent >= item_.copiesHeld) return refused(kind_.allLentMessage);
    if (item_.copiesLent + item_.copiesReserved >= item_.copiesHeld &&
        !prompts_->askYesNo(kind_.allReservedQuestion, deskText::questionTitle))
      return {DeskOutcome::Kind::Refused, {}, {}, {}};
    if (listedCurrentLoans_.value_or(limit) >= limit && currentLoanCount() >= limit)
      return refused(limitMessage);
    loan.number = common::NextDocumentNumber(database_, kind_.numberSeries, context_.today);
  } catch (const db::DbError& error) {
    return failed(deskText::lendFailed, {}, &error);
  }

  loan.lentOn = context_.today;
  loan.operatorName = context_.operatorName;
  loan.itemId = item_.selectedId;
  loan.readerId = reader_->id;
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
  item_.copiesHeld = lent.copiesHeld;
  item_.copiesLent = lent.copiesLent;
  item_.copiesReserved = lent.copiesReserved;
  return finish({DeskOutcome::Kind::Done, deskText::lendDone, {true, false}, {}});
}

// Every copy went out meanwhile: the panel shows the item as it now stands.
DeskOutcome LendingDesk::refusedAsAllLent() {
  try {
    refreshItemCounts();
  } catch (const db::DbError&) {
    // The refusal stands; the counts stay as they were shown.
  }
  return refused(kind_.allLentMessage);
}

DeskOutcome LendingDesk::renew(int loanId, const QDate& newDueDate) {
  if (!reader_ || loanId <= 0) return {};
  const int limit = readerRenewalLimit();
  const ListsToReload current{true, false};
  const QDate due = newDueDate.isValid() ? newDueDate : context_.today.addDays(kind_.renewalFallbackDays);
  try {
    writer_.renew(loanId, reader_->id, limit, due, signature());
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
    loan.bind(QStringLiteral(":id"), loanId).bind(QStringLiteral(":reader"), reader_->id).exec();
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
  if (!reader_ || loanId <= 0) return {};
  try {
    write();
  } catch (const LoanRefused&) {
    return failed(failedMessage, reload);
  } catch (const db::CommitOutcomeUnknown&) {
    return outcomeUnknown();
  } catch (const db::DbError& error) {
    return failed(failedMessage, {}, &error);
  }
  return finish({DeskOutcome::Kind::Done, doneMessage, reload, {}});
}

DeskOutcome LendingDesk::returnLoan(int loanId, const QString& fineText, const QString& damageText) {
  return closingOperation(loanId, kind_.returnDoneMessage, kind_.returnFailedMessage, {true, false}, [&] {
    writer_.giveBack(loanId, reader_->id, common::AmountTextValue(fineText),
                     common::AmountTextValue(damageText), signature());
  });
}

DeskOutcome LendingDesk::reportLost(int loanId, const QString& compensationText) {
  return closingOperation(loanId, kind_.lossDoneMessage, kind_.lossFailedMessage, {true, true}, [&] {
    writer_.reportLost(loanId, reader_->id, common::AmountTextValue(compensationText), signature());
  });
}

DeskOutcome LendingDesk::recordFound(int lostLoanId, const QString& fineText, const QString& damageText) {
  return closingOperation(lostLoanId, kind_.foundDoneMessage, kind_.foundFailedMessage, {false, true}, [&] {
    writer_.recordFound(lostLoanId, reader_->id, common::AmountTextValue(fineText),
                        common::AmountTextValue(damageText), signature());
  });
}

}  // namespace circulation
