/*
 * Keeps one document kind's list for a date range in a BatchTable and drives the document's
 * states. New documents start in state 0, only state 0 can be deleted, 终止 sets state 3, posting
 * moves 0 to 1 and reversing moves 1 back to 0. Every change stays pending until save(). Posting
 * saves pending rows first, asks the VoucherPosting for a refusal and its statements, then writes
 * the new state and runs the statements inside that same save. The State value read with each row
 * goes into the change's WHERE, through the constructor's hook and the explicit holds.
 */
#include "books/documents/DocumentList.h"

#include "common/Counters.h"
#include "common/NumberRoutines.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace books {

namespace {

const QString stateColumn = QStringLiteral("State");

}  // namespace

DocumentList::DocumentList(const db::Database& database, DocumentKind kind)
    : database_(database), kind_(std::move(kind)), rows_(database) {
  // Pending changes are written by the Id key.
  rows_.setTable(kind_.table, QStringLiteral("Id"));
  rows_.setDateColumns(kind_.dateColumns);
  // Every change is written with the state this list read in its WHERE: a document that
  // another workstation's posting moved on meanwhile is not overwritten with stale values.
  QObject::connect(&rows_, &platform::BatchTable::valueSet, [this](int row, int column) {
    if (column != rows_.columnOf(stateColumn)) rows_.holdValue(row, stateColumn);
  });
}

void DocumentList::open(const QDate& from, const QDate& to) {
  // The kind's list statement takes the range as :minDate and :maxDate.
  rows_.open(kind_.listStatement, {{QStringLiteral(":minDate"), from}, {QStringLiteral(":maxDate"), to}});
}

int DocumentList::currentState() const {
  const int row = rows_.currentRow();
  // -1 when there is no current document.
  if (row < 0) return -1;
  return rows_.value(row, stateColumn).toInt();
}

DocumentEditorState DocumentList::editorState() const {
  // A closed or empty list gets a default-constructed state.
  if (!rows_.isOpen() || rows_.rowCount() == 0) return {};
  const int state = currentState();
  if (kind_.isEditable(state))
    return {.editorsEnabled = true, .stopVisible = kind_.family == DocumentFamily::Order && state == 1};
  return {.editorsEnabled = false, .stopVisible = true};
}

// The kind's defaults come first, then the next number of the kind's series for today, the
// operator, the date and state 0. Returns -1 for a closed list (lastError empty) or when the table
// refuses the row (lastError set).
int DocumentList::append(const QDate& today, const QString& operatorName) {
  lastError_.clear();
  if (!rows_.isOpen()) return -1;
  QVariantHash values = kind_.defaults;
  values.insert(kind_.numberColumn, common::NextDocumentNumber(database_, kind_.series, today));
  values.insert(kind_.operatorColumn, operatorName);
  values.insert(kind_.dateColumn, today);
  values.insert(stateColumn, 0);
  const int row = rows_.appendRow(values);
  if (row < 0) lastError_ = rows_.lastError();
  return row;
}

DocumentList::Removal DocumentList::removeCurrent() {
  if (!rows_.isOpen() || rows_.currentRow() < 0) return Removal::Nothing;
  if (currentState() != 0) {
    lastError_ = kind_.deleteRefusal();
    return Removal::Refused;
  }
  // The delete carries the state read here, so a document posted elsewhere meanwhile makes the
  // save fail instead of being deleted.
  rows_.holdValue(rows_.currentRow(), stateColumn);
  rows_.deleteRow(rows_.currentRow());
  return Removal::Removed;
}

bool DocumentList::terminateCurrent() {
  const int row = rows_.currentRow();
  if (row < 0) return false;
  // Pending, like any edit; 保存 writes it.
  return rows_.setValue(row, stateColumn, 3);
}

bool DocumentList::save() {
  lastError_.clear();
  if (rows_.save()) return true;
  lastError_ = rows_.lastError();
  return false;
}

DocumentList::PostingResult DocumentList::post(VoucherPosting& posting) {
  // Pending rows are saved first, and a failed save stops the posting before anything is checked.
  if (!save()) return {.message = saveFailure()};
  // Without a voucher the voucher's own first check answers.
  if (rows_.currentRow() >= 0 && currentState() != 0)
    return {.message = QStringLiteral("单据已登帐，不可再次登帐！")};
  return runPosting(posting, {.from = 0,
                              .to = 1,
                              .posting = true,
                              .success = QStringLiteral("登帐成功！"),
                              .failure = QStringLiteral("登帐失败！")});
}

DocumentList::PostingResult DocumentList::unpost(VoucherPosting& posting) {
  // Returns an empty result, neither done nor a message, when there is no posted voucher to
  // reverse.
  if (rows_.currentRow() < 0 || currentState() != 1) return {};
  if (!save()) return {.message = saveFailure()};
  return runPosting(posting, {.from = 1,
                              .to = 0,
                              .posting = false,
                              .success = QStringLiteral("反登帐成功！"),
                              .failure = QStringLiteral("反登帐失败！")});
}

DocumentList::PostingResult DocumentList::runPosting(VoucherPosting& posting, const Direction& direction) {
  const int row = rows_.currentRow();
  try {
    const std::optional<QString> refusal =
        direction.posting ? posting.refusePosting(*this, row) : posting.refuseUnposting(*this, row);
    if (refusal) return {.message = *refusal};
  } catch (const db::DbError& error) {
    return {.message = error.text()};
  }
  if (row < 0) return {.message = direction.failure};
  const int quantity = quantityOf(row, posting.quantityColumn());
  QList<PostingStatement> statements;
  try {
    statements = direction.posting ? posting.postingStatements(*this, row, quantity)
                                   : posting.unpostingStatements(*this, row, quantity);
  } catch (const db::DbError& error) {
    return {.message = error.text()};
  }
  // The new state is written with the state read here in its WHERE: a voucher another
  // workstation has posted or reversed meanwhile fails the save, and so the whole posting.
  if (!rows_.setValue(row, stateColumn, direction.to) ||
      !rows_.save([this, &statements] { runStatements(database_, statements); })) {
    lastError_ = rows_.lastError();
    rows_.cancelPendingChanges();
    return {.message = direction.failure};
  }
  return {.done = true, .message = direction.success};
}

// Text that IsIntegerText rejects counts as quantity 0. Accepted text is trimmed before
// conversion.
int DocumentList::quantityOf(int row, const QString& column) const {
  const QString text = rows_.value(row, column).toString();
  return common::IsIntegerText(text) ? text.trimmed().toInt() : 0;
}

// Values bind in order for each statement. A statement marked mustChangeRows that changes no row
// throws DbError, so the statements after it do not run.
void DocumentList::runStatements(const db::Database& database, const QList<PostingStatement>& statements) {
  for (const PostingStatement& statement : statements) {
    db::Query query(database, statement.text);
    for (const QVariant& value : statement.values) query.add(value);
    query.exec();
    if (statement.mustChangeRows && query.rowsAffected() < 1)
      throw db::DbError(QStringLiteral("库存记录已不存在"));
  }
}

}  // namespace books
