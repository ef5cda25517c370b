/*
 * Resolves what the librarian typed or picked into a reader and an item, reading them with the
 * statements from deskStatements. Reader look-ups go through identifyReader or chooseReader, then
 * end in takeReader, which fills both boxes from the row, or in clearReader or dropReader; each of
 * these three calls the readerChanged_ handler. Item look-ups go through readItem, which builds an
 * ItemPanel with its three counts. A failed typed item look-up leaves an empty panel with
 * selectedId -1 that keeps what was typed. A db::DbError thrown by a query leaves reader_ and
 * item_ as they were, since both are assigned only after the reads.
 */
#include "circulation/desk/DeskIdentification.h"

#include "circulation/desk/DeskStatements.h"

namespace circulation {

DeskIdentification::DeskIdentification(const db::Database& database, const LendingDeskKind& kind,
                                       DeskPrompts* prompts, ReaderLookupTexts readerTexts)
    : database_(database), kind_(kind), prompts_(prompts), readerTexts_(std::move(readerTexts)) {}

// ---------------------------------------------------------------- the reader

void DeskIdentification::findReaderByBarCode(const QString& typed) {
  identifyReader(QStringLiteral("BarCode"), typed, TypedBox::BarCode, readerTexts_.duplicateBarCode);
}

void DeskIdentification::findReaderByCode(const QString& typed) {
  // The code look-up always uses the shared duplicate text, while the bar-code look-up uses the
  // desk's own text.
  identifyReader(QStringLiteral("Code"), typed, TypedBox::Code, deskText::duplicateCode);
}

void DeskIdentification::identifyReader(const QString& column, const QString& typed, TypedBox box,
                                        const QString& duplicateMessage) {
  (box == TypedBox::BarCode ? readerBarCodeBox_ : readerCodeBox_) = typed;
  // The box was given the untrimmed text first, so a look-up that finds no one leaves it for
  // correction while clearReader empties only the other box.
  const QString text = typed.trimmed();
  // An empty box would find the readers whose code was left empty: it finds no one.
  if (text.isEmpty()) return clearReader(box);

  db::Query query(database_, deskStatements::readersBy(column));
  query.bind(QStringLiteral(":value"), text).exec();
  if (!query.next()) return clearReader(box);
  const ReaderRow found = readerRow(query);
  // readersBy returns at most two rows ordered by ID, so the first one is the lowest id and a
  // second row only flags the duplicate.
  const bool duplicate = query.next();
  // No more rows are read from this result, so it is released before the handler and prompts run.
  query.raw().finish();

  // A refused typed reader also clears any reader identified before, so a refused code never
  // leaves the previous reader shown.
  if (refusedForState(found)) return clearReader(box);
  takeReader(found);
  // The lowest-id reader is kept and the librarian is only warned.
  if (duplicate) prompts_->message(duplicateMessage);
}

void DeskIdentification::chooseReader(int readerId) {
  // The picker's list may be old: the reader is read again, state included.
  db::Query query(database_, deskStatements::readersBy(QStringLiteral("ID")));
  query.bind(QStringLiteral(":value"), readerId).exec();
  if (!query.next()) {
    // Deleted since the picker was loaded.
    if (!readerTexts_.vanished.isEmpty()) return prompts_->message(readerTexts_.vanished);
    return dropReader();
  }
  const ReaderRow found = readerRow(query);
  query.raw().finish();
  // A refused picked reader leaves the previous reader in place, unlike a refused typed one.
  if (!refusedForState(found)) takeReader(found);
}

ReaderRow DeskIdentification::readerRow(db::Query& query) {
  ReaderRow row;
  row.id = query.integer(QStringLiteral("ID"));
  row.code = query.text(QStringLiteral("Code"));
  row.barCode = query.text(QStringLiteral("BarCode"));
  // The record keeps every column, the category's rule columns included, for value() to read
  // later.
  row.record = query.raw().record();
  return row;
}

bool DeskIdentification::refusedForState(const ReaderRow& row) {
  const int state = row.value(QStringLiteral("State")).toInt();
  // A null State reads as 0 and is accepted; a state of 2, for example, shows
  // readerStateMessage(2) when that text is not empty, and refuses.
  if (state <= 0) return false;
  const QString message = deskText::readerStateMessage(state);
  if (!message.isEmpty()) prompts_->message(message);
  return true;
}

void DeskIdentification::takeReader(const ReaderRow& row) {
  // Both boxes are replaced by the row's stored values, whatever was typed.
  reader_ = row;
  readerBarCodeBox_ = row.barCode;
  readerCodeBox_ = row.code;
  if (readerChanged_) readerChanged_();
}

void DeskIdentification::clearReader(TypedBox typedBox) {
  reader_.reset();
  (typedBox == TypedBox::BarCode ? readerCodeBox_ : readerBarCodeBox_).clear();
  if (readerChanged_) readerChanged_();
}

void DeskIdentification::dropReader() {
  reader_.reset();
  readerBarCodeBox_.clear();
  readerCodeBox_.clear();
  if (readerChanged_) readerChanged_();
}

// ---------------------------------------------------------------- the item

void DeskIdentification::findItemByBarCode(const QString& typed) {
  identifyItem(QStringLiteral("BarCode"), typed, TypedBox::BarCode);
}

void DeskIdentification::findItemByCode(const QString& typed) {
  identifyItem(QStringLiteral("Code"), typed, TypedBox::Code);
}

void DeskIdentification::identifyItem(const QString& column, const QString& typed, TypedBox box) {
  const QString text = typed.trimmed();
  std::optional<ItemPanel> found;
  if (!text.isEmpty()) found = readItem(column, text);
  if (found) {
    item_ = *found;
    return;
  }
  ItemPanel empty;
  // The -1 tells a miss from no look-up at all; the typed text stays in its own box, and the other
  // box, the name and the counts stay empty, with countsShown false.
  empty.selectedId = -1;
  (box == TypedBox::BarCode ? empty.barCode : empty.code) = typed;
  item_ = empty;
}

void DeskIdentification::chooseItem(int itemId) {
  const std::optional<ItemPanel> found = readItem(QStringLiteral("ID"), itemId);
  // An item gone since the picker loaded keeps the item identified before.
  if (!found) return prompts_->message(kind_.itemVanishedMessage);
  item_ = *found;
}

std::optional<ItemPanel> DeskIdentification::readItem(const QString& column, const QVariant& value) const {
  db::Query query(database_, deskStatements::itemBy(kind_, column));
  query.bind(QStringLiteral(":value"), value).exec();
  if (!query.next()) return std::nullopt;
  ItemPanel panel;
  panel.selectedId = query.integer(QStringLiteral("ID"));
  panel.barCode = query.text(QStringLiteral("BarCode"));
  panel.code = query.text(QStringLiteral("Code"));
  panel.name = query.text(QStringLiteral("Name"));
  // itemBy selects QKND and QKQH only for kinds with issue columns, so they are read only then.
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

void DeskIdentification::refreshItemCounts() {
  // Skips both 0 (no look-up yet) and -1 (nothing found).
  if (item_.selectedId <= 0) return;
  const std::optional<ItemPanel> now = readItem(QStringLiteral("ID"), item_.selectedId);
  // An item deleted since keeps its last counts on the panel.
  if (!now) return;
  setItemCounts(now->copiesHeld, now->copiesLent, now->copiesReserved);
}

void DeskIdentification::setItemCounts(int copiesHeld, int copiesLent, int copiesReserved) {
  item_.copiesHeld = copiesHeld;
  item_.copiesLent = copiesLent;
  item_.copiesReserved = copiesReserved;
}

}  // namespace circulation
