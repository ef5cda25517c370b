/*
 * Holds one kind's documents in a BatchTable read by date window, and can attach a DetailList
 * whose rows follow the current document. Each change also holds the state column, so a save
 * carries the state it read in its WHERE. Saves first redraw any number or key that is already
 * stored, then write the documents and any editable detail rows together. Posting checks the
 * stored row, saves, tests the state and asks the voucher's checks. writePosting() then sets the
 * state and runs the statements in one transaction, retrying once when the engine ends it for
 * another transaction. The key of a current document found changed is kept for readChangedAgain().
 */
#include "documents/DocumentList.h"

#include "common/Counters.h"
#include "common/NumberRoutines.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace documents {

namespace {

const QString stateColumn = QStringLiteral("State");

}  // namespace

DocumentList::DocumentList(const db::Database& database, DocumentKind kind)
    : database_(database), kind_(std::move(kind)), rows_(database) {
  rows_.setTable(kind_.table, kind_.keyColumn);
  rows_.setDateColumns(kind_.dateColumns);
  // Every change is written with the state this list read in its WHERE: a document that
  // another workstation's posting moved on meanwhile is not overwritten with stale values.
  QObject::connect(&rows_, &platform::BatchTable::valueSet, [this](int row, int column) {
    // A set of the state column itself is not held again.
    if (column != rows_.columnOf(stateColumn)) rows_.holdValue(row, stateColumn);
  });
  // followCurrent(false) reads the detail only when the current key changed or its rows are
  // closed.
  QObject::connect(&rows_, &platform::DataSetModel::currentRowChanged, [this] { followCurrent(false); });
}

void DocumentList::open(const QDate& from, const QDate& to) {
  // A throw here leaves from_, to_ and the changed key as they were.
  rows_.open(kind_.listStatement, {{QStringLiteral(":minDate"), from}, {QStringLiteral(":maxDate"), to}});
  from_ = from;
  to_ = to;
  changedCurrentKey_.clear();
  if (!detail_) return;
  detail_->open(from, to);
  // The detail was just read again, so it is followed even for the same key.
  followCurrent(true);
}

void DocumentList::readAgain() {
  if (!rows_.isOpen()) return;
  changedCurrentKey_.clear();
  rows_.reload();
  if (!detail_) return;
  detail_->open(from_, to_);
  followCurrent(true);
}

void DocumentList::readChangedAgain() {
  if (!rows_.isOpen()) return;
  QVariantList keys = rows_.rowsChangedElsewhere();
  const bool withRows =
      detail_ && detail_->kind().reading == DetailKind::Reading::WithTheList && detail_->rows().isOpen();
  // A document whose detail rows alone changed elsewhere is named by its rows' document column, so
  // it is read again too.
  if (withRows) keys += detail_->rows().rowsChangedElsewhere(detail_->kind().documentColumn);
  if (!changedCurrentKey_.isNull()) keys.append(changedCurrentKey_);
  rows_.readRowsAgain(kind_.keyColumn, keys);
  // The same keys are read for the detail, so each document read again gets its own rows.
  if (withRows) detail_->rows().readRowsAgain(detail_->kind().documentColumn, keys);
  changedCurrentKey_.clear();
  followCurrent(true);
}

void DocumentList::attachDetail(DetailList* detail) {
  // The previous detail stops holding this list's state.
  if (detail_) detail_->setWhenChanged({});
  detail_ = detail;
  // The rows beneath a document are written with the state this list read for it: none is
  // added to, changed in or taken from a voucher another workstation has posted meanwhile,
  // which would make its reversal restore what its posting never took.
  if (detail_)
    detail_->setWhenChanged([this] {
      // A detail edit holds the current document's state, so the detail save fails if the state
      // changed elsewhere.
      if (rows_.currentRow() >= 0) rows_.holdValue(rows_.currentRow(), stateColumn);
    });
}

void DocumentList::followCurrent(bool again) {
  if (!detail_) return;
  // A closed detail, such as after a failed read, is read again even for the same key.
  if (!again && detail_->documentKey() == currentKey() && detail_->rows().isOpen()) return;
  try {
    detail_->follow(currentKey());
  } catch (const db::DbError&) {
    // The rows stay closed and show nothing; the next move reads them again.
    detail_->rows().close();
  }
}

QVariant DocumentList::currentKey() const {
  const int row = rows_.currentRow();
  return row < 0 ? QVariant() : rows_.value(row, kind_.keyColumn);
}

bool DocumentList::hasPendingChanges() const {
  return rows_.hasPendingChanges() || (detail_ && detail_->rows().hasPendingChanges());
}

int DocumentList::currentState() const {
  const int row = rows_.currentRow();
  if (row < 0) return -1;
  return rows_.value(row, stateColumn).toInt();
}

DocumentEditorState DocumentList::editorState() const {
  // No open list or no rows: editors disabled, stop hidden, write actions visible.
  if (!rows_.isOpen() || rows_.rowCount() == 0) return {};
  const int state = currentState();
  if (kind_.isEditable(state))
    return {.editorsEnabled = true, .stopVisible = kind_.family == DocumentFamily::Order && state == 1};
  return {.editorsEnabled = false, .stopVisible = true};
}

int DocumentList::append(const QDate& today, const QString& operatorName) {
  lastError_.clear();
  if (!rows_.isOpen()) return -1;
  QVariantHash values = kind_.defaults;
  // The number is drawn before the key and both before appendRow(), so a throw while drawing adds
  // no row.
  values.insert(kind_.numberColumn, common::NextDocumentNumber(database_, kind_.series, today));
  if (kind_.keyDrawn) values.insert(kind_.keyColumn, common::NextRecordId(database_, kind_.table));
  values.insert(kind_.operatorColumn, operatorName);
  values.insert(kind_.dateColumn, today);
  values.insert(stateColumn, 0);
  const int row = rows_.appendRow(values);
  if (row < 0) lastError_ = rows_.lastError();
  return row;
}

DocumentList::Removal DocumentList::removeCurrent() {
  if (!rows_.isOpen() || rows_.currentRow() < 0) return Removal::Nothing;
  // The stored state is checked before the state test, and the key is recorded for
  // readChangedAgain().
  if (!currentUnchangedElsewhere()) return Removal::ChangedElsewhere;
  if (currentState() != 0) {
    lastError_ = kind_.deleteRefusal();
    return Removal::Refused;
  }
  // The detail rows are removed while the filter still shows this document; read-only per-document
  // rows are left alone.
  if (detail_ && detail_->kind().reading == DetailKind::Reading::WithTheList) detail_->removeAll();
  // The delete carries the read state in its WHERE.
  rows_.holdValue(rows_.currentRow(), stateColumn);
  rows_.deleteRow(rows_.currentRow());
  return Removal::Removed;
}

bool DocumentList::terminateCurrent() {
  const int row = rows_.currentRow();
  if (row < 0) return false;
  // On a document already terminated 3 is written again, so it is pending as after any 终止.
  return rows_.setValue(row, stateColumn, 3) && rows_.holdValue(row, stateColumn);
}

bool DocumentList::save() {
  return saveWith({});
}

bool DocumentList::saveWith(const std::function<void()>& inSameTransaction) {
  lastError_.clear();
  if (!rows_.isOpen()) {
    lastError_ = QStringLiteral("数据没有打开");
    return false;
  }
  try {
    // Redrawn before writing, so a taken number or key does not fail the insert; a query error
    // ends the save with its text.
    redrawTakenNumbers();
  } catch (const db::DbError& error) {
    lastError_ = error.text();
    return false;
  }
  QList<platform::BatchTable*> tables{&rows_};
  // Read-only detail rows have nothing to write.
  if (detail_ && detail_->rows().isOpen() && !detail_->rows().isReadOnly()) tables.append(&detail_->rows());
  return platform::BatchTable::saveTogether(tables, inSameTransaction, &lastError_);
}

void DocumentList::redrawTakenNumbers() {
  // %1 is the table; %2 is filled below with the number or key column.
  const QString taken = QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(kind_.table);
  for (int row = 0; row < rows_.rowCount(); ++row) {
    // Only unsaved rows can hold a number or key that is already stored.
    if (rows_.rowState(row) != platform::RowState::Inserted) continue;
    const QVariant number = rows_.value(row, kind_.numberColumn);
    if (!number.isNull() &&
        db::Query(database_, taken.arg(kind_.numberColumn)).add(number).scalar().toInt() > 0 &&
        !rows_.setValue(row, kind_.numberColumn, common::NextDocumentNumber(database_, kind_.series)))
      throw db::DbError(rows_.lastError());
    const QVariant key = rows_.value(row, kind_.keyColumn);
    // A key is redrawn only when the kind draws keys and the stored table already holds it.
    if (!kind_.keyDrawn || key.isNull() ||
        db::Query(database_, taken.arg(kind_.keyColumn)).add(key).scalar().toInt() == 0)
      continue;
    const QVariant drawn = common::NextRecordId(database_, kind_.table);
    if (!rows_.setValue(row, kind_.keyColumn, drawn)) throw db::DbError(rows_.lastError());
    // The detail rows move to the new key, pending, so they are saved under it.
    if (detail_) detail_->renameDocument(key, drawn);
  }
}

QString DocumentList::failureText(const QString& ownFailure) const {
  // Example: with an unreachable server the window shows lastError_, not the posting's own 登帐失败！.
  return saveOutcomeUnknown() || db::failure::isServerUnreachable(lastError_) ? lastError_ : ownFailure;
}

bool DocumentList::savedOverChangeElsewhere() const {
  return !rows_.changedElsewhereKey().isNull() ||
         (detail_ && !detail_->rows().changedElsewhereKey().isNull());
}

bool DocumentList::currentStoredAsRead(const QStringList& columns) const {
  const int row = rows_.currentRow();
  if (row < 0) return true;
  // The state is always compared, along with any columns the caller adds.
  return rows_.storedAsRead(row, QStringList{stateColumn} + columns);
}

bool DocumentList::currentUnchangedElsewhere(const QStringList& columns) {
  if (currentStoredAsRead(columns)) return true;
  changedCurrentKey_ = currentKey();
  return false;
}

DocumentList::PostingResult DocumentList::saveFailedBeforePosting() const {
  // An unanswered commit may have written the save, so the list is read again.
  if (saveOutcomeUnknown()) return {.message = lastError_, .readAgain = true};
  if (savedOverChangeElsewhere()) return changedElsewhereResult();
  return {.message = failureText(saveFailure())};
}

DocumentList::PostingResult DocumentList::post(VoucherPosting& posting, PostingQuestions* questions) {
  try {
    // Checked before any save, so a voucher changed elsewhere is never saved over.
    if (!currentUnchangedElsewhere(posting.columnsPostedFrom())) return changedElsewhereResult();
  } catch (const db::DbError& error) {
    return {.message = error.text()};
  }
  // Saving first leaves the posting's transaction with only the state and its statements.
  if (!save()) return saveFailedBeforePosting();
  // Without a voucher the voucher's own first check answers.
  if (rows_.currentRow() >= 0 && currentState() != 0)
    return {.message = QStringLiteral("单据已登帐，不可再次登帐！")};
  return runPosting(posting, questions,
                    {.from = 0,
                     .to = 1,
                     .posting = true,
                     .success = QStringLiteral("登帐成功！"),
                     .failure = QStringLiteral("登帐失败！")});
}

DocumentList::PostingResult DocumentList::unpost(VoucherPosting& posting) {
  try {
    if (!currentUnchangedElsewhere(posting.columnsPostedFrom())) return changedElsewhereResult();
  } catch (const db::DbError& error) {
    return {.message = error.text()};
  }
  const bool savesFirst = posting.savesBeforeStateTest();
  if (savesFirst && !save()) return saveFailedBeforePosting();
  // An empty result: nothing is shown and nothing changes.
  if (rows_.currentRow() < 0 || currentState() != 1) return {};
  if (!savesFirst && !save()) return saveFailedBeforePosting();
  return runPosting(posting, nullptr,
                    {.from = 1,
                     .to = 0,
                     .posting = false,
                     .success = QStringLiteral("反登帐成功！"),
                     .failure = QStringLiteral("反登帐失败！")});
}

DocumentList::PostingResult DocumentList::runPosting(VoucherPosting& posting, PostingQuestions* questions,
                                                     const Direction& direction) {
  const int row = rows_.currentRow();
  try {
    const std::optional<QString> refusal =
        direction.posting ? posting.refusePosting(*this, row) : posting.refuseUnposting(*this, row);
    if (refusal) return {.message = *refusal};
    if (direction.posting)
      if (const std::optional<QString> question = posting.questionBeforePosting(*this, row))
        if (!questions || !questions->askYesNo(*question)) return {};
  } catch (const db::DbError& error) {
    return {.message = error.text()};
  }
  if (row < 0) return {.message = direction.failure};
  // The quantity is read once, and the same value goes into every statement.
  const int quantity = quantityOf(row, posting.quantityColumn());
  QList<PostingStatement> statements;
  try {
    statements = direction.posting ? posting.postingStatements(*this, row, quantity)
                                   : posting.unpostingStatements(*this, row, quantity);
  } catch (const db::DbError& error) {
    return {.message = error.text()};
  }
  if (!writePosting(posting, row, direction.to, statements)) {
    if (lastError_.isEmpty()) lastError_ = rows_.lastError();
    // The failed state change is dropped, so the list again shows what was read.
    rows_.cancelPendingChanges();
    // Nothing else was pending (the rows were saved first), so the list can be read again;
    // not from a server out of reach, which would only say so twice.
    if (savedOverChangeElsewhere() && !saveOutcomeUnknown()) return changedElsewhereResult();
    return {.message = failureText(direction.failure),
            .readAgain = !db::failure::isServerUnreachable(lastError_)};
  }
  return {.done = true, .message = direction.success};
}

bool DocumentList::writePosting(const VoucherPosting& posting, int row, int state,
                                const QList<PostingStatement>& statements) {
  // Runs at most twice: attempt 2 always returns.
  for (int attempt = 1;; ++attempt) {
    // The new state is written with the state read here in its WHERE: a voucher another
    // workstation has posted or reversed meanwhile fails the save, and so the whole posting.
    for (const QString& column : posting.columnsPostedFrom())
      if (rows_.columnOf(column) >= 0) rows_.holdValue(row, column);
    if (!rows_.setValue(row, stateColumn, state)) return false;
    bool endedForAnother = false;
    // The statements run in the save's transaction, so a failing statement fails the save.
    const bool saved = saveWith([this, &statements, &endedForAnother] {
      try {
        runStatements(database_, statements);
      } catch (const db::DbError& error) {
        // Recorded before rethrowing, since the save reports only the error text.
        endedForAnother = db::failure::endedForAnother(error);
        throw;
      }
    });
    if (saved) return true;
    // The engine gave way to another posting (a deadlock's victim, a serialization failure, a
    // SQLite file locked past the wait): nothing was written, so it is run once more.
    endedForAnother = endedForAnother || lastError_ == db::failure::busy().text();
    // Gives up on the second failure, on any other failure, or when the commit went unanswered and
    // a retry could post twice.
    if (!endedForAnother || attempt > 1 || saveOutcomeUnknown()) return false;
    // The next loop holds the columns and sets the state again from the read values.
    rows_.cancelPendingChanges();
  }
}

int DocumentList::quantityOf(int row, const QString& column) const {
  const QString text = rows_.value(row, column).toString();
  // The trimmed text becomes the quantity when IsIntegerText accepts it, so " 12 " gives 12;
  // anything else gives 0.
  return common::IsIntegerText(text) ? text.trimmed().toInt() : 0;
}

void DocumentList::runStatements(const db::Database& database, const QList<PostingStatement>& statements) {
  for (const PostingStatement& statement : statements) {
    db::Query query(database, statement.text);
    for (const QVariant& value : statement.values) query.add(value);
    query.exec();
    // A statement flagged mustChangeRows that changes no row throws, failing the whole posting.
    if (statement.mustChangeRows && query.rowsAffected() < 1)
      throw db::DbError(QStringLiteral("库存记录已不存在"));
  }
}

}  // namespace documents
