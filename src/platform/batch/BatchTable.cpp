/*
 * Keeps the rows of one SELECT in a ColumnStore, records each slot's pending edits, inserts and
 * deletions in PendingChanges, and maps shown rows to slots through RowArrangement, which sorts
 * and filters in memory. Loading runs through loadAndShow, which resets the model around
 * BatchTableReader::read. When the rows are read in batches, the reader later calls back through
 * readListener to show rows, hold them unshown, place them in key order, or close after a failure.
 * setValue, appendRow, deleteRow, sorting, filtering and cancelling first call readRemainingRows,
 * so no rows arrive after them. saveTogether writes the pending rows of several tables inside one
 * db::Transaction and accepts them only when it committed that transaction itself.
 */
#include "platform/batch/BatchTable.h"

#include <QScopeGuard>
#include <algorithm>

#include "platform/batch/FieldValue.h"
#include "platform/batch/PendingWriter.h"
#include "platform/db/CommitOutcomeUnknown.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace platform {

// reader_ is declared after columns_, so columns_ already exists when the reader is handed a
// reference to it; the listener's lambdas capture this.
BatchTable::BatchTable(const db::Database& database, QObject* parent)
    : DataSetModel(parent), database_(database), reader_(database, columns_, readListener()) {}

BatchTable::~BatchTable() = default;

// Four callbacks, given positionally to the Listener: rows to show at the end, rows to hold
// unshown, the final key order with its untaken tail, and a read failure.
BatchTableReader::Listener BatchTable::readListener() {
  return {[this](int firstSlot) { showRowsFrom(firstSlot); },
          [this](int firstSlot) { holdRowsFrom(firstSlot); },
          [this](std::vector<int> order, size_t untaken) { showRestInKeyOrder(std::move(order), untaken); },
          [this](const QString& message) { closeAfterFailure(message); }};
}

void BatchTable::setTable(const QString& table, const QString& keyColumn) {
  table_ = table;
  keyColumn_ = keyColumn;
}

void BatchTable::setReadOnly(bool readOnly) {
  readOnly_ = readOnly;
}

bool BatchTable::isReadOnly() const {
  // A table with no name to write to is read-only, whatever setReadOnly() was told.
  return readOnly_ || table_.isEmpty();
}

void BatchTable::setDateColumns(const QStringList& fields) {
  reader_.declareKind(FieldKind::Date, fields);
}

void BatchTable::setDateTimeColumns(const QStringList& fields) {
  reader_.declareKind(FieldKind::DateTime, fields);
}

void BatchTable::setBlobColumns(const QStringList& fields) {
  reader_.declareKind(FieldKind::Blob, fields);
}

void BatchTable::setMaxTextLength(const QString& field, int length) {
  // Stored under the lower-case name, because withinLimits looks it up by
  // fieldName(column).toLower(); "Title" and "title" therefore set the same limit.
  maxTextLengths_.insert(field.toLower(), length);
}

void BatchTable::setIntegerRange(const QString& field, int lowest, int highest) {
  integerRanges_.insert(field.toLower(), {lowest, highest});
}

// --- loading ---------------------------------------------------------------------------------

void BatchTable::open(const QString& statement, const QVariantHash& parameters) {
  // A firstRows of 0 makes the reader read every row before returning; otherwise only firstRows_
  // rows come now. There is no current key and the fallback row is 0, so a fresh open stands on
  // the first row shown.
  loadAndShow(statement, parameters, QVariant(), 0, readsInBatches() ? size_t(firstRows_) : 0);
}

// Example: with firstRows_ 500 and one sort key set, this is false, so open() reads every row at
// once.
bool BatchTable::readsInBatches() const {
  // The rest of the rows can only follow at the end while the rows show in the order read,
  // and a transaction must have read its rows before it ends.
  return firstRows_ > 0 && database_.transactionDepth() == 0 && arrangement_.sortKeys().isEmpty() &&
         arrangement_.columnFilters().isEmpty() && !arrangement_.hasRowFilter();
}

void BatchTable::readRemainingRows() {
  reader_.readRemainingRows();
}

// heldFrom_ keeps the earliest held slot across several batches; rearrange() hands it to arrange()
// as a limit while rows wait for their order.
void BatchTable::holdRowsFrom(int firstSlot) {
  if (heldFrom_ < 0) heldFrom_ = firstSlot;
  // Held, not shown: they show once in order.
  for (int slot = firstSlot; slot < int(columns_.slotCount()); ++slot) changes_.appendSlot();
}

void BatchTable::showRestInKeyOrder(std::vector<int> order, size_t untaken) {
  // Nothing is held any longer: the order now places every slot, including those held.
  heldFrom_ = -1;
  // Rows read before another workstation deleted them; one with changes of the operator stays
  // (at the end), and its save will say it is gone.
  for (size_t at = order.size() - untaken; at < order.size(); ++at)
    if (changes_.state(order[at]) == SlotState::Unchanged) changes_.forget(order[at]);
  // The rows already on screen: the first rows, read in order.
  const int shown = rowCount();
  // No sort, filter or edit can have come meanwhile: they read the rest first.
  const auto total = int(
      std::count_if(order.cbegin(), order.cend(), [this](int slot) { return changes_.isShowable(slot); }));
  // A filter leaves out rows the order gives: shown afresh.
  bool firstRowsStay = total >= shown && !arrangement_.hasRowFilter();
  // The shown rows stay only if each one is the slot the key order puts at the same position; for
  // example, with 500 shown, order[0..499] must equal slotAt(0..499).
  for (int row = 0; firstRowsStay && row < shown; ++row)
    firstRowsStay = order[size_t(row)] == arrangement_.slotAt(row);
  if (firstRowsStay) {
    // Only the rows past the shown ones are announced as inserted; when total equals shown, the
    // arrangement is replaced without any insert signal.
    if (total > shown) beginInsertRows({}, shown, total - 1);
    arrangement_.setLoadedOrder(std::move(order));
    arrangement_.arrange(columns_, changes_);
    if (total > shown) endInsertRows();
    return;
  }
  // Another workstation changed the first rows between the two reads.
  beginResetModel();
  arrangement_.setLoadedOrder(std::move(order));
  arrangement_.arrange(columns_, changes_);
  // When the current slot was forgotten or no longer shows, the first row becomes current.
  if (rowOf(currentId_) < 0) currentId_ = arrangement_.slotAt(0);
  endResetModel();
  emit currentRowChanged(currentRow());
}

// Every new slot gets its PendingChanges entry even when the row filter hides it, so columns_ and
// changes_ keep the same slot count.
void BatchTable::showRowsFrom(int firstSlot) {
  std::vector<int> shown;
  for (int slot = firstSlot; slot < int(columns_.slotCount()); ++slot) {
    changes_.appendSlot();
    if (!arrangement_.hasRowFilter() || arrangement_.passesFilters(columns_, slot)) shown.push_back(slot);
  }
  // An empty batch, or one the filter hides entirely, sends no insert signal, since
  // beginInsertRows needs last ≥ first.
  if (shown.empty()) return;
  const int firstRow = rowCount();
  beginInsertRows({}, firstRow, firstRow + int(shown.size()) - 1);
  for (int slot : shown) arrangement_.appendRow(slot);
  endInsertRows();
}

void BatchTable::closeAfterFailure(const QString& message) {
  // Half a list would pass for the whole one.
  close();
  emit readFailed(message);
}

// Does nothing before the first open. The key of the current row is taken before the rows are
// replaced, so loadAndShow can find the same row again, falling back to the same row number; every
// row is read at once.
void BatchTable::reload() {
  if (statement_.isEmpty()) return;
  QVariant currentKey;
  if (currentId_ >= 0 && keyIndex() >= 0) currentKey = columns_.value(currentId_, keyIndex());
  loadAndShow(statement_, parameters_, currentKey, currentRow());
}

void BatchTable::loadAndShow(const QString& statement, const QVariantHash& parameters,
                             const QVariant& currentKey, int fallbackRow, size_t firstRows) {
  // Taken before reading starts, to tell whether the rows held now were still incomplete.
  const bool partial = isReading();
  heldFrom_ = -1;
  beginResetModel();
  try {
    reader_.read(statement, parameters, table_, firstRows);
  } catch (...) {
    // The rows held before stay, unless they were still being read: half a list would pass
    // for the whole one.
    if (partial) forgetRows();
    endResetModel();
    if (partial) emit currentRowChanged(-1);
    throw;
  }
  // Reached only after a successful read: every slot starts Unchanged, and earlier pending
  // changes, written-but-unaccepted rows and any key order are dropped.
  changes_.reset(columns_.slotCount());
  arrangement_.setLoadedOrder({});
  written_.clear();
  statement_ = statement;
  parameters_ = parameters;
  open_ = true;
  // Sort keys and filters set earlier are kept and applied to the new rows.
  arrangement_.arrange(columns_, changes_);
  // Example: a reload with current key 17 stands on the shown row whose key is 17; if none shows,
  // a fallbackRow of 40 with 30 rows clamps to row 29. With no rows, the current id stays -1.
  int slot = currentKey.isNull() ? -1 : slotOfKey(currentKey);
  if (slot < 0 && arrangement_.rowCount() > 0)
    slot = arrangement_.slotAt(std::clamp(fallbackRow, 0, arrangement_.rowCount() - 1));
  currentId_ = slot;
  endResetModel();
  emit currentRowChanged(currentRow());
}

void BatchTable::openInKeyOrder(const QString& rowsAsStored, const QString& keyColumn,
                                const QString& keyOrder, const QVariantHash& parameters, Extent extent,
                                const QString& rowsInOrder) {
  const bool wholeTable = extent == Extent::WholeTable;
  // The in-order statement is used only when batches apply; otherwise the rows are read as stored
  // in full and then reordered.
  if (!rowsInOrder.isEmpty() && readsInBatches()) {
    // Only the first rows in order: PostgreSQL would make every other row of an abandoned read
    // before the connection took the next statement.
    open(QStringLiteral("SELECT * FROM (") + rowsInOrder + QStringLiteral(") AS first_rows LIMIT ") +
             QString::number(firstRows_),
         parameters);
    // statement_ becomes the unlimited in-order statement, so reload() and readRowsAgain() work on
    // every row rather than just the first firstRows_.
    statement_ = rowsInOrder;
    if (!isReading()) return;  // every row came at once
    try {
      reader_.readRestInKeyOrder(rowsAsStored, keyColumn, keyOrder, parameters, wholeTable);
    } catch (...) {
      // A failure to start reading the rest leaves only the first rows, so they are closed rather
      // than passed off as the whole list.
      close();
      throw;
    }
    return;
  }
  // The guard turns the large page cache back on however this ends, including when open() or
  // showInKeyOrder() throws.
  if (wholeTable) database().setLargePageCache(false);
  const auto restore = qScopeGuard([this, wholeTable] {
    if (wholeTable) database().setLargePageCache(true);
  });
  open(rowsAsStored, parameters);
  try {
    showInKeyOrder(keyColumn, keyOrder, parameters);
  } catch (...) {
    close();
    throw;
  }
}

void BatchTable::showInKeyOrder(const QString& keyColumn, const QString& statement,
                                const QVariantHash& parameters) {
  // The order is read before the reset, so a failure throws while the rows still show as read.
  std::vector<int> order = reader_.readKeyOrder(keyColumn, statement, parameters);
  beginResetModel();
  arrangement_.setLoadedOrder(std::move(order));
  arrangement_.arrange(columns_, changes_);
  currentId_ = arrangement_.slotAt(0);
  endResetModel();
  emit currentRowChanged(currentRow());
}

// The reader is stopped first, so no callback adds rows into the store being cleared.
void BatchTable::close() {
  reader_.stop();
  beginResetModel();
  forgetRows();
  endResetModel();
  emit currentRowChanged(-1);
}

// Shared by close() and by a failed partial load; both callers wrap it in a model reset and then
// emit currentRowChanged(-1).
void BatchTable::forgetRows() {
  columns_.clearValues();
  changes_.reset(0);
  written_.clear();
  arrangement_.clear();
  currentId_ = -1;
  heldFrom_ = -1;
  open_ = false;
}

// A linear scan. A slot counts only if it is showable and currently shown, so a deleted or
// filtered-out row with the same key is never chosen.
int BatchTable::slotOfKey(const QVariant& key) const {
  const int column = keyIndex();
  if (column < 0) return -1;
  for (int slot = 0; slot < int(columns_.slotCount()); ++slot)
    if (changes_.isShowable(slot) && columns_.holds(slot, column, key) && rowOf(slot) >= 0) return slot;
  return -1;
}

// --- columns ---------------------------------------------------------------------------------

int BatchTable::addCalculatedColumn(const QString& field, const QString& label,
                                    const Calculation& calculation) {
  // The new column goes at the end, so existing column numbers stay valid.
  const int column = columns_.count();
  beginInsertColumns({}, column, column);
  columns_.addCalculated(field, label, calculation);
  endInsertColumns();
  return column;
}

bool BatchTable::isCalculated(int column) const {
  return isColumn(column) && columns_.isCalculated(column);
}

FieldKind BatchTable::fieldKind(int column) const {
  return isColumn(column) ? columns_.kind(column) : FieldKind::Text;
}

QString BatchTable::fieldName(int column) const {
  return isColumn(column) ? columns_.name(column) : QString();
}

QString BatchTable::displayLabel(int column) const {
  return isColumn(column) ? columns_.label(column) : QString();
}

void BatchTable::setDisplayLabel(int column, const QString& label) {
  if (!isColumn(column)) return;
  columns_.setLabel(column, label);
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void BatchTable::setDisplayFormat(int column, const QString& format) {
  if (!isColumn(column)) return;
  columns_.setFormat(column, format);
  if (rowCount() > 0) emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole});
}

QString BatchTable::displayFormat(int column) const {
  return isColumn(column) ? columns_.format(column) : QString();
}

void BatchTable::setColumnTitle(int column, const QString& title) {
  // Keyed by lower-case field name, like the limit tables; columnTitle() falls back to the display
  // label when no title is stored.
  if (isColumn(column)) columnTitles_.insert(fieldName(column).toLower(), title);
}

QString BatchTable::columnTitle(int column) const {
  const QString title = columnTitles_.value(fieldName(column).toLower());
  return title.isEmpty() ? displayLabel(column) : title;
}

// --- values ----------------------------------------------------------------------------------

QVariant BatchTable::value(int row, int column) const {
  const int slot = arrangement_.slotAt(row);
  return slot < 0 ? QVariant() : columns_.value(slot, column);
}

QString BatchTable::displayText(int row, int column) const {
  const int slot = arrangement_.slotAt(row);
  return slot < 0 || !isColumn(column) ? QString() : columns_.text(slot, column);
}

RowState BatchTable::rowState(int row) const {
  const int slot = arrangement_.slotAt(row);
  if (slot < 0) return RowState::Unchanged;
  switch (changes_.state(slot)) {
    case SlotState::Inserted:
      return RowState::Inserted;
    case SlotState::Modified:
      return RowState::Modified;
    default:
      return RowState::Unchanged;
  }
}

// A given title overrides columnTitle() in any refusal message. valueForColumn fills lastError_
// when the conversion fails; withinLimits then checks the converted value.
bool BatchTable::convert(int column, const QVariant& input, QVariant* output, const QString& title) {
  const QString name = title.isEmpty() ? columnTitle(column) : title;
  const std::optional<QVariant> converted = valueForColumn(columns_.kind(column), name, input, &lastError_);
  if (!converted || !withinLimits(column, *converted, name)) return false;
  *output = *converted;
  return true;
}

bool BatchTable::withinLimits(int column, const QVariant& value, const QString& title) {
  // A null passes every limit, so clearing a cell is never refused here.
  if (value.isNull()) return true;
  const QString field = fieldName(column).toLower();
  if (const auto limit = maxTextLengths_.constFind(field);
      limit != maxTextLengths_.cend() && value.toString().size() > *limit) {
    lastError_ = QStringLiteral("%1不能超过%2个字符！").arg(title).arg(*limit);
    return false;
  }
  if (const auto range = integerRanges_.constFind(field); range != integerRanges_.cend()) {
    // Compared as qlonglong, so a converted value beyond int's range is still measured against the
    // int bounds; for example, the range 0..127 refuses 200.
    const qlonglong number = value.toLongLong();
    if (number < range->first || number > range->second) {
      lastError_ = QStringLiteral("%1必须在%2到%3之间！").arg(title).arg(range->first).arg(range->second);
      return false;
    }
  }
  return true;
}

bool BatchTable::requireWritable() {
  if (isReadOnly() || !open_) {
    lastError_ = QStringLiteral("数据为只读，不能修改");
    return false;
  }
  return true;
}

bool BatchTable::setValue(int row, int column, const QVariant& value, const QString& title) {
  // If reading the rest fails, the rows close and open_ turns false, so the requireWritable()
  // check that follows refuses the edit.
  readRemainingRows();
  if (!requireWritable()) return false;
  const int slot = arrangement_.slotAt(row);
  if (slot < 0 || !isColumn(column) || isCalculated(column)) {
    lastError_ = QStringLiteral("没有这一行或这一列");
    return false;
  }
  QVariant converted;
  if (!convert(column, value, &converted, title)) return false;
  // When edit() reports no change, no signal goes out, but the call still succeeds.
  if (changes_.edit(columns_, slot, column, converted)) {
    rowChanged(row);
    emit valueSet(row, column);
  }
  return true;
}

bool BatchTable::holdValue(int row, int column) {
  if (!requireWritable()) return false;
  const int slot = arrangement_.slotAt(row);
  if (slot < 0 || !isColumn(column) || isCalculated(column)) {
    lastError_ = QStringLiteral("没有这一行或这一列");
    return false;
  }
  changes_.hold(columns_, slot, column);
  return true;
}

void BatchTable::setFetchedValue(int row, int column, const QVariant& value) {
  const int slot = arrangement_.slotAt(row);
  if (slot < 0 || !isColumn(column) || isCalculated(column)) return;
  // A new row has nothing stored to fetch, and a cell whose original is recorded is already
  // pending, so it keeps the operator's value.
  if (changes_.state(slot) == SlotState::Inserted || changes_.originals(slot).contains(column)) return;
  QVariant converted;
  if (!convert(column, value, &converted)) return;
  // Set directly in the store, bypassing changes_, so the row stays Unchanged and later edits
  // compare against this value.
  columns_.set(slot, column, converted);
  rowChanged(row);
}

void BatchTable::rowChanged(int row) {
  // Calculated columns may follow the changed one.
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int BatchTable::appendRow(const QVariantHash& values) {
  readRemainingRows();
  if (!requireWritable()) return -1;
  // Every value is converted before the row is added, so one bad value leaves no half-filled row.
  QHash<int, QVariant> converted;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    const int column = columnOf(it.key());
    if (column < 0 || isCalculated(column)) {
      lastError_ = QStringLiteral("没有字段 %1").arg(it.key());
      return -1;
    }
    QVariant value;
    if (!convert(column, it.value(), &value)) return -1;
    converted.insert(column, value);
  }
  const int row = rowCount();
  beginInsertRows({}, row, row);
  // columns_ and changes_ grow together, so the new slot number indexes both.
  const int slot = columns_.appendSlot();
  changes_.appendSlot();
  changes_.insert(columns_, slot, converted);
  arrangement_.appendRow(slot);
  endInsertRows();
  // moveCurrentTo() emits currentRowChanged only when the slot differs from the current one.
  moveCurrentTo(slot);
  return row;
}

bool BatchTable::deleteRow(int row) {
  readRemainingRows();
  if (!requireWritable()) return false;
  const int slot = arrangement_.slotAt(row);
  if (slot < 0) {
    lastError_ = QStringLiteral("没有这一行");
    return false;
  }
  // Checked before removal, because afterwards the slot no longer shows.
  const bool wasCurrent = slot == currentId_;
  beginRemoveRows({}, row, row);
  arrangement_.removeRow(row);
  changes_.remove(slot);
  endRemoveRows();
  if (wasCurrent) {
    // Example: deleting the current row 4 of 5 leaves 4 rows and stands on row 3; deleting row 2
    // of 5 stands on the row that moved up into place 2.
    currentId_ = rowCount() == 0 ? -1 : arrangement_.slotAt(std::min(row, rowCount() - 1));
    emit currentRowChanged(currentRow());
  }
  return true;
}

// --- current row -----------------------------------------------------------------------------

BatchTable::RowId BatchTable::rowId(int row) const {
  // A RowId is the slot number, so it stays the same through sorts and filters until the rows are
  // read again.
  return arrangement_.slotAt(row);
}

int BatchTable::rowOf(RowId id) const {
  return arrangement_.rowOf(id);
}

int BatchTable::currentRow() const {
  return rowOf(currentId_);
}

void BatchTable::setCurrentRow(int row) {
  moveCurrentTo(rowId(row));
}

void BatchTable::moveCurrentTo(int slot) {
  if (slot == currentId_) return;
  currentId_ = slot;
  emit currentRowChanged(currentRow());
}

// --- sort and filter -------------------------------------------------------------------------

void BatchTable::rearrange() {
  // Follows Qt's layoutAboutToBeChanged/layoutChanged protocol. Each persistent index is
  // remembered by its slot before arranging and placed at that slot's new row afterwards, or
  // invalidated when the slot no longer shows.
  const int previousRow = currentRow();
  emit layoutAboutToBeChanged();
  const QModelIndexList persistent = persistentIndexList();
  std::vector<int> persistentSlots;
  persistentSlots.reserve(size_t(persistent.size()));
  for (const QModelIndex& index : persistent) persistentSlots.push_back(rowId(index.row()));

  // While rows read as stored wait for their order, heldFrom_ is passed as the limit; when nothing
  // is held, SIZE_MAX is passed.
  arrangement_.arrange(columns_, changes_, heldFrom_ < 0 ? SIZE_MAX : size_t(heldFrom_));

  QModelIndexList moved;
  moved.reserve(persistent.size());
  for (qsizetype i = 0; i < persistent.size(); ++i) {
    const int row = rowOf(persistentSlots[size_t(i)]);
    moved.append(row < 0 ? QModelIndex() : index(row, persistent.at(i).column()));
  }
  changePersistentIndexList(persistent, moved);
  emit layoutChanged();

  // When the current row was filtered out, the first row shown becomes current.
  if (currentRow() < 0) currentId_ = arrangement_.slotAt(0);
  if (currentRow() != previousRow) emit currentRowChanged(currentRow());
}

void BatchTable::setSortKeys(const QList<SortKey>& keys) {
  readRemainingRows();
  arrangement_.setSortKeys(keys);
  rearrange();
}

void BatchTable::setColumnFilters(const QHash<int, QString>& filters) {
  readRemainingRows();
  arrangement_.setColumnFilters(filters);
  rearrange();
}

void BatchTable::setRowFilter(const RowFilter& filter) {
  readRemainingRows();
  arrangement_.setRowFilter(filter);
  rearrange();
}

// Sort keys or column filters need every row, so the rest is read only then. A row filter alone
// lets later batches be filtered as they arrive, in showRowsFrom().
void BatchTable::setRowFilterAsRead(const RowFilter& filter) {
  if (!arrangement_.sortKeys().isEmpty() || !arrangement_.columnFilters().isEmpty()) readRemainingRows();
  arrangement_.setRowFilter(filter);
  rearrange();
}

// --- pending rows ----------------------------------------------------------------------------

void BatchTable::cancelPendingChanges() {
  // With nothing pending there is no reset: the rows and the current row stay untouched.
  if (changes_.isEmpty()) return;
  // Rows read but not shown yet would show out of order.
  readRemainingRows();
  beginResetModel();
  changes_.cancel(columns_);
  written_.clear();
  arrangement_.arrange(columns_, changes_);
  if (rowOf(currentId_) < 0) currentId_ = arrangement_.slotAt(0);
  endResetModel();
  emit currentRowChanged(currentRow());
}

void BatchTable::writePending() {
  written_.clear();
  // written_ lists what the writer wrote, for acceptWritten() after the commit; a throw leaves it
  // empty, because the assignment never happens.
  written_ = PendingWriter(database_, table_, keyColumn_, columns_, changes_).write();
}

void BatchTable::acceptWritten() {
  changes_.accept(columns_, written_);
  // New rows show their keys and the defaults read back.
  for (const WrittenRow& written : written_)
    if (written.state == SlotState::Inserted)
      if (const int row = rowOf(written.slot); row >= 0) rowChanged(row);
  // Cleared, so a second acceptWritten() accepts nothing.
  written_.clear();
}

bool BatchTable::saveTogether(const QList<BatchTable*>& tables,
                              const std::function<void()>& inSameTransaction, QString* error) {
  // A posting callback alone counts as something to save, even when no rows are pending.
  bool anything = bool(inSameTransaction);
  for (BatchTable* table : tables) {
    // Each table's flags from the previous save are cleared first, even when nothing ends up being
    // written.
    table->saveOutcomeUnknown_ = false;
    table->changedElsewhereKey_.clear();
    anything = anything || table->hasPendingChanges();
  }
  // With no tables, or with nothing pending and no callback, this returns true without opening a
  // transaction.
  if (!anything || tables.isEmpty()) return true;
  // The transaction runs on the first table's database, and every table's writes go into it.
  const db::Database database = tables.first()->database_;
  // A depth above zero means a caller's transaction encloses this one, so the rows count as saved
  // only when that caller commits.
  const bool ownTransaction = database.transactionDepth() == 0;
  // Every table gets the same message and flag, and loses its written_ list, so all its rows stay
  // pending in full.
  const auto fail = [&tables, error](const QString& why, bool outcomeUnknown = false) {
    for (BatchTable* table : tables) {
      table->written_.clear();
      table->saveOutcomeUnknown_ = outcomeUnknown;
      table->lastError_ = why;
    }
    if (error) *error = why;
    return false;
  };
  try {
    db::Transaction transaction(database);
    for (BatchTable* table : tables) table->writePending();
    if (inSameTransaction) inSameTransaction();
    transaction.commit();
  } catch (const db::CommitOutcomeUnknown& unknown) {
    // Only this failure sets saveOutcomeUnknown_: the commit may or may not have taken effect.
    return fail(unknown.text(), true);
  } catch (const RowChangedElsewhere& changed) {
    // Only the tables that write the named table record the key; rowsChangedElsewhere() later
    // lists that row first.
    for (BatchTable* table : tables)
      if (table->table_ == changed.table()) table->changedElsewhereKey_ = changed.key();
    return fail(changed.text());
  } catch (const db::DbError& failure) {
    return fail(failure.text());
  } catch (const std::exception& failure) {
    return fail(QString::fromLocal8Bit(failure.what()));
  }
  // Inside a transaction the caller opened, the rows are saved only when it commits: the
  // caller then calls acceptWritten().
  if (ownTransaction)
    for (BatchTable* table : tables) table->acceptWritten();
  return true;
}

// Rows with nothing stored to compare against (new rows, or no table or key) count as stored as
// read. Otherwise this counts the stored rows whose key and each listed written column equal the
// values as read; exactly one means unchanged.
bool BatchTable::storedAsRead(int row, const QStringList& fields) const {
  const int slot = arrangement_.slotAt(row);
  if (slot < 0 || table_.isEmpty() || keyIndex() < 0 || changes_.state(slot) == SlotState::Inserted)
    return true;
  const QHash<int, QVariant> originals = changes_.originals(slot);
  const auto asRead = [&](int column) {
    return originals.contains(column) ? originals.value(column) : columns_.value(slot, column);
  };
  const db::Dialect dialect = database_.dialect();
  QStringList conditions{keyColumn_ + QStringLiteral(" = ?")};
  QVariantList parameters{asRead(keyIndex())};
  for (const QString& field : fields) {
    const int column = columns_.indexOf(field);
    // Fields that are not found, the key itself and columns that are not written are skipped.
    if (column < 0 || column == keyIndex() || !columns_.isWritten(column)) continue;
    // Each field's condition comes from sameAsBound, chosen by the dialect and the column's kind,
    // with its value as read bound in the same order.
    conditions.append(sameAsBound(dialect, columns_.kind(column), columns_.name(column)));
    parameters.append(asRead(column));
  }
  db::Query query(database_, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                 .arg(table_, conditions.join(QStringLiteral(" AND "))));
  for (const QVariant& parameter : parameters) query.add(parameter);
  return query.scalar().toInt() == 1;
}

QVariant BatchTable::valueAsRead(int slot, int column) const {
  const QHash<int, QVariant> originals = changes_.originals(slot);
  return originals.contains(column) ? originals.value(column) : columns_.value(slot, column);
}

namespace {

// Keys and document numbers as read and as given: a whole number may come in another width.
bool sameValue(const QVariant& a, const QVariant& b) {
  // Two nulls are equal; a null and a value never are.
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  // Example: a key read as qint64 17 and given as int 17 compare equal.
  if (isWholeNumberType(a.typeId()) && isWholeNumberType(b.typeId())) return a.toLongLong() == b.toLongLong();
  return a == b;
}

bool holdsValue(const QVariantList& values, const QVariant& value) {
  return std::any_of(values.cbegin(), values.cend(),
                     [&value](const QVariant& v) { return sameValue(v, value); });
}

}  // namespace

// Unlike slotOfKey, this finds slots whether or not they are shown and compares the key as read,
// so a row whose key was edited is still found by its stored key; Gone slots are skipped.
int BatchTable::loadedSlotOfKey(const QVariant& key) const {
  const int column = keyIndex();
  if (column < 0 || key.isNull()) return -1;
  for (int slot = 0; slot < int(changes_.slotCount()); ++slot)
    if (changes_.state(slot) != SlotState::Gone && sameValue(valueAsRead(slot, column), key)) return slot;
  return -1;
}

QVariant BatchTable::valueOfKey(const QVariant& key, const QString& field) const {
  const int slot = loadedSlotOfKey(key);
  const int column = columns_.indexOf(field);
  return slot < 0 || column < 0 ? QVariant() : valueAsRead(slot, column);
}

QVariantList BatchTable::rowsChangedElsewhere(const QString& field) {
  QVariantList found;
  // Without a field, the key values are returned.
  const int column = field.isEmpty() ? keyIndex() : columns_.indexOf(field);
  if (column < 0 || keyIndex() < 0 || table_.isEmpty() || !open_) return found;
  // If reading the rest fails, the rows close and loadedSlotOfKey finds no slot.
  readRemainingRows();
  // The row the failed save named comes first, whatever its state.
  const int named = loadedSlotOfKey(changedElsewhereKey_);
  if (named >= 0) found.append(valueAsRead(named, column));
  PendingWriter writer(database_, table_, keyColumn_, columns_, changes_);
  for (int slot : changes_.inWritingOrder()) {
    const SlotState state = changes_.state(slot);
    if (slot == named || (state != SlotState::Modified && state != SlotState::Deleted)) continue;
    const QVariant value = valueAsRead(slot, column);
    // A value already listed is not checked again; otherwise a row is listed only when
    // findsStoredRow no longer finds its stored row as read.
    if (!holdsValue(found, value) && !writer.findsStoredRow(slot)) found.append(value);
  }
  return found;
}

void BatchTable::readRowsAgain(const QString& field, const QVariantList& values) {
  // The failed save is answered: a later reading again names no row of it.
  changedElsewhereKey_.clear();
  const int column = columns_.indexOf(field);
  if (values.isEmpty() || column < 0 || columns_.isCalculated(column) || !open_ || statement_.isEmpty())
    return;
  readRemainingRows();
  // readRemainingRows() may have closed the rows after a failure.
  if (!open_) return;
  // The list's own statement, narrowed to those rows: a row it no longer lists leaves.
  QVariantHash parameters = parameters_;
  QStringList marks;
  // Example: values {5, 9} bind :rowAgain0 = 5 and :rowAgain1 = 9, giving IN (:rowAgain0,
  // :rowAgain1).
  for (qsizetype i = 0; i < values.size(); ++i) {
    const QString mark = QStringLiteral(":rowAgain%1").arg(i);
    marks.append(mark);
    parameters.insert(mark, values.at(i));
  }
  const QString statement = QStringLiteral("SELECT * FROM (%1) AS rows_again WHERE rows_again.%2 IN (%3)")
                                .arg(statement_, columns_.name(column), marks.join(QStringLiteral(", ")));
  // Read into a separate store of the non-calculated columns, so a failure throws before any shown
  // row changes.
  ColumnStore again = columns_.storedColumns();
  reader_.readAll(again, statement, parameters);

  std::vector<int> stored;  // this store's column of each column read again
  for (int c = 0; c < columns_.count(); ++c)
    if (!columns_.isCalculated(c)) stored.push_back(c);
  std::vector<int> affected;
  for (int slot = 0; slot < int(changes_.slotCount()); ++slot)
    if (changes_.state(slot) != SlotState::Gone && holdsValue(values, valueAsRead(slot, column)))
      affected.push_back(slot);
  const int key = keyIndex();
  // The key's position among the stored columns; it equals stored.size() when the key column is
  // missing or calculated, which turns matching off.
  const auto keyAgain = int(std::find(stored.cbegin(), stored.cend(), key) - stored.cbegin());
  const int previousRow = currentRow();
  beginResetModel();
  for (int row = 0; row < int(again.slotCount()); ++row) {
    int slot = -1;
    // Each fresh row is matched to an affected slot by its key as read. A matched slot is marked
    // -1, so it takes at most one row, and inserted slots never match.
    if (key >= 0 && keyAgain < int(stored.size()))
      for (int& candidate : affected)
        if (candidate >= 0 && changes_.state(candidate) != SlotState::Inserted &&
            sameValue(valueAsRead(candidate, key), again.value(row, keyAgain))) {
          slot = candidate;
          candidate = -1;
          break;
        }
    // A row the statement now gives that matches no slot becomes a new slot.
    if (slot < 0) {
      slot = columns_.appendSlot();
      changes_.appendSlot();
    }
    for (size_t i = 0; i < stored.size(); ++i) columns_.set(slot, stored[i], again.value(row, int(i)));
    changes_.takeAsStored(slot);
  }
  // Affected slots left unmatched are rows the statement no longer gives, so they are forgotten.
  for (int slot : affected)
    if (slot >= 0) changes_.forget(slot);
  written_.clear();
  arrangement_.arrange(columns_, changes_);
  // The current row is kept while it still shows; otherwise the same row number, clamped, becomes
  // current.
  if (rowOf(currentId_) < 0)
    currentId_ =
        arrangement_.rowCount() == 0 ? -1 : arrangement_.slotAt(std::clamp(previousRow, 0, rowCount() - 1));
  endResetModel();
  emit currentRowChanged(currentRow());
}

QVariantList BatchTable::readRowsChangedElsewhere() {
  const QVariantList keys = rowsChangedElsewhere();
  // The keys are given by the key column, so readRowsAgain() matches them by key.
  readRowsAgain(keyColumn_, keys);
  return keys;
}

bool BatchTable::save(const std::function<void()>& inSameTransaction) {
  lastError_.clear();
  // Before the first open there is nothing to save; the message goes to lastError().
  if (!open_) {
    lastError_ = QStringLiteral("数据没有打开");
    return false;
  }
  return saveTogether({this}, inSameTransaction, &lastError_);
}

// --- QAbstractItemModel ----------------------------------------------------------------------

int BatchTable::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : arrangement_.rowCount();
}

int BatchTable::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_.count();
}

QVariant BatchTable::data(const QModelIndex& index, int role) const {
  const int slot = arrangement_.slotAt(index.row());
  if (!index.isValid() || slot < 0 || !isColumn(index.column())) return {};
  switch (role) {
    case Qt::DisplayRole:
      return columns_.text(slot, index.column());
    case Qt::EditRole:
      return columns_.value(slot, index.column());
    // Integer and real columns align right; other kinds take the view's default.
    case Qt::TextAlignmentRole: {
      const FieldKind kind = columns_.kind(index.column());
      if (kind == FieldKind::Integer || kind == FieldKind::Real)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
      return {};
    }
    default:
      return {};
  }
}

bool BatchTable::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  if (setValue(index.row(), index.column(), value)) return true;
  // A refusal is reported through valueRefused, so the window can show the message to the
  // operator.
  emit valueRefused(lastError_);
  return false;
}

QVariant BatchTable::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return displayLabel(section);
  // Vertical headers number rows from 1.
  return section + 1;
}

Qt::ItemFlags BatchTable::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  // Neither calculated columns nor read-only tables are editable.
  if (!isReadOnly() && !isCalculated(index.column())) flags |= Qt::ItemIsEditable;
  return flags;
}

// ---------------------------------------------------------------------------------------------

bool HasPendingChanges(const BatchTable* table) {
  // A missing or closed table answers true, so callers ask rather than discard.
  if (!table || !table->isOpen()) return true;
  return table->hasPendingChanges();
}

int FieldByDisplayName(const DataSetModel* model, const QString& displayName) {
  if (!model) return -1;
  // An exact, case-sensitive match; among duplicates, the first column wins.
  for (int column = 0; column < model->columnCount(); ++column)
    if (model->displayLabel(column) == displayName) return column;
  return -1;
}

}  // namespace platform
