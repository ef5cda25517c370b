#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "platform/batch/BatchTableReader.h"
#include "platform/batch/ColumnStore.h"
#include "platform/batch/FieldKind.h"
#include "platform/batch/PendingChanges.h"
#include "platform/batch/RowArrangement.h"
#include "platform/batch/RowValues.h"
#include "platform/db/Database.h"
#include "platform/model/DataSetModel.h"

namespace platform {

// Where a shown row stands with regard to the database.
enum class RowState { Unchanged, Inserted, Modified };

// The rows of a register or document window, read from one SELECT (BatchTableReader) and kept
// in memory column by column (ColumnStore). Edits, new rows and deletions stay pending
// (PendingChanges) until save() writes them all in one transaction (PendingWriter). Any failure
// rolls the whole save back and every row stays pending, so the next save writes all of them
// again; rows another workstation changed meanwhile can then be read again alone
// (readRowsChangedElsewhere()), the others staying pending. Sort and filters (RowArrangement) never query
// again; they, and the current row, survive a save and a reload. A value that does not fit its column is
// refused: the call says so and valueRefused() carries the message to whoever shows it to the operator.
class BatchTable : public DataSetModel {
  Q_OBJECT

 public:
  using RowId = int;  // identifies a row for as long as the rows are not reloaded
  using RowFilter = RowArrangement::RowFilter;
  using Calculation = ColumnStore::Calculation;

  explicit BatchTable(const db::Database& database, QObject* parent = nullptr);
  ~BatchTable() override;

  // --- set-up, before open() ---
  // The table that save() writes and its key column. Without one the rows are read-only.
  void setTable(const QString& table, const QString& keyColumn);
  QString table() const { return table_; }
  QString keyColumn() const { return keyColumn_; }
  // Query windows: nothing can be edited, added or deleted.
  void setReadOnly(bool readOnly);
  bool isReadOnly() const;
  // Columns holding calendar dates (read and written as QDate) or dates with a time of day.
  // PostgreSQL date and timestamp columns are dates without a declaration; SQLite keeps dates
  // as text and needs one.
  void setDateColumns(const QStringList& fields);
  void setDateTimeColumns(const QStringList& fields);
  // Columns holding binary data whatever the statement gives for them: a picture selected as
  // NULL and fetched only for the rows that show it (setFetchedValue).
  void setBlobColumns(const QStringList& fields);
  // A text column that takes at most `length` characters, narrower than the database's column
  // where other tables copy its values into narrower ones. A longer value is refused.
  void setMaxTextLength(const QString& field, int length);
  // An integer column that takes only values from `lowest` to `highest`, so a value its
  // database column cannot hold is refused when typed, not at the save.
  void setIntegerRange(const QString& field, int lowest, int highest);
  // Long lists: open() shows the first `rows` rows as soon as they are read and reads the
  // others a batch at a time whenever the program waits for the operator, adding them at the
  // end in the statement's order. Whatever needs every row (sort, filters, edits, key order,
  // any other statement on the connection) first reads the rest; whoever walks every row
  // (find, report, export) calls readRemainingRows() first. 0, the default: open() reads
  // every row before it returns, as it does inside a transaction and when sorted or filtered.
  // On PostgreSQL the first rows come at once only from a statement without parameters;
  // another comes once the server has made all its rows.
  void setFirstRows(int rows) { firstRows_ = rows; }
  // Enough rows to fill a window at once; the rest follows while the operator looks.
  static constexpr int firstRowsOfALongList = 500;

  // --- loading ---
  // Reads every row of the statement; parameters are bound by name (":name" → value).
  // Throws db::DbError; the rows held before are then kept, unless some were still to be
  // read (see setFirstRows()): those rows are closed.
  void open(const QString& statement, const QVariantHash& parameters = {});
  // Reads the rows again with the last statement, dropping pending rows; sort, filters and the
  // current row (by key) stay. Throws db::DbError.
  void reload();
  // Right after open(): shows the rows, before any sort, in the order in which `statement`
  // gives the values of `keyColumn` (whole numbers), and stands on the first. Both engines read
  // a large table as stored many times faster than in the order of another index, which visits
  // its rows all over the table: read the rows so, then order them by their keys. Rows the
  // statement does not give follow in the order read. Until the rows are read again. Throws
  // db::DbError; the rows then stay as read.
  void showInKeyOrder(const QString& keyColumn, const QString& statement,
                      const QVariantHash& parameters = {});
  // open() by `rowsAsStored` and then showInKeyOrder() by `keyOrder`, all with `parameters`; a
  // failure leaves the rows closed, so the next open reads them in order. Over a whole table
  // every page is read once: SQLite's large page cache is set aside while it reads.
  // With `rowsInOrder`, the same rows in the order shown, and rows read in batches (see
  // setFirstRows()), the first rows come from it at once, and the others are read as stored
  // and ordered while the program waits for the operator; they then follow the first rows, which
  // stay where they are, as does the current row. PostgreSQL reads the order meanwhile on a
  // connection of its own (on this one when that fails).
  enum class Extent { Part, WholeTable };
  void openInKeyOrder(const QString& rowsAsStored, const QString& keyColumn, const QString& keyOrder,
                      const QVariantHash& parameters = {}, Extent extent = Extent::Part,
                      const QString& rowsInOrder = {});
  void close();
  bool isOpen() const { return open_; }
  // Whether rows of the last open() are still to be read (see setFirstRows()).
  bool isReading() const { return reader_.isReading(); }
  // Reads the rows still to be read now. When that fails the rows are closed and
  // readFailed() says why.
  void readRemainingRows();
  QString statement() const { return statement_; }
  const db::Database& database() const { return database_; }

  // --- columns ---
  // A column computed from the row's other values; read-only, never written.
  int addCalculatedColumn(const QString& field, const QString& label, const Calculation& calculation);
  bool isCalculated(int column) const;
  bool isDataField(int column) const override { return !isCalculated(column); }
  bool isBlobField(int column) const override { return fieldKind(column) == FieldKind::Blob; }
  FieldKind fieldKind(int column) const;
  QString fieldName(int column) const override;
  QString displayLabel(int column) const override;
  void setDisplayLabel(int column, const QString& label) override;
  void setDisplayLabel(const QString& field, const QString& label) {
    setDisplayLabel(columnOf(field), label);
  }
  // How numbers and dates show: "0.##" for money, a QDate pattern for dates.
  void setDisplayFormat(int column, const QString& format);
  void setDisplayFormat(const QString& field, const QString& format) {
    setDisplayFormat(columnOf(field), format);
  }
  QString displayFormat(int column) const override;
  void setColumnTitle(int column, const QString& title) override;
  // What a refusal calls the column: its title where it is typed, its display label until one
  // is given.
  QString columnTitle(int column) const;

  // --- shown rows (after filter and sort) ---
  using DataSetModel::value;
  QVariant value(int row, int column) const override;
  QString displayText(int row, int column) const;
  RowState rowState(int row) const;
  // Sets a value, converted to the column's kind (a date or number may come as text; an empty
  // text is null). Returns false, sets lastError() and changes nothing when the value does
  // not fit the column or the row cannot be edited.
  // `title`, when given, names the column in the refusal (the label of the box it was typed in).
  bool setValue(int row, int column, const QVariant& value, const QString& title = {});
  bool setValue(int row, const QString& field, const QVariant& value) {
    return setValue(row, columnOf(field), value);
  }
  // A value read after the rows (a picture fetched when its row is shown), taken as if read
  // with them: nothing becomes pending, and a later edit of the cell is checked against it.
  // Nothing happens to a new row or to a cell edited already.
  void setFetchedValue(int row, int column, const QVariant& value);
  // Makes the cell's present value part of the row's pending change, for an operation decided
  // on it (a card operation on the reader's state): the save writes it and fails when another
  // workstation changed it meanwhile. Nothing for a new row; false when the row cannot be edited.
  bool holdValue(int row, int column);
  bool holdValue(int row, const QString& field) { return holdValue(row, columnOf(field)); }
  // Appends a pending row holding `values` (field → value) and makes it current; returns its
  // row, or -1 (lastError()) when a value does not fit or the rows are read-only.
  int appendRow(const QVariantHash& values = {});
  // Marks the row deleted (a row never saved just goes); the next row becomes current.
  bool deleteRow(int row);

  // --- row identity and the current row ---
  RowId rowId(int row) const;
  int rowOf(RowId id) const;  // -1 when the row is not shown
  int currentRow() const override;
  RowId currentRowId() const { return currentId_; }
  void setCurrentRow(int row) override;

  // --- sort and filter (never a new query) ---
  void setSortKeys(const QList<SortKey>& keys) override;
  QList<SortKey> sortKeys() const override { return arrangement_.sortKeys(); }
  void setColumnFilters(const QHash<int, QString>& filters) override;
  QHash<int, QString> columnFilters() const override { return arrangement_.columnFilters(); }
  // A window's own filter (a reader's history rows, a class's children); empty: every row.
  void setRowFilter(const RowFilter& filter);
  // The same, without reading the rest first while the rows still to be read would show in the
  // order read: each row read later shows if it passes.
  void setRowFilterAsRead(const RowFilter& filter);
  bool hasRowFilter() const { return arrangement_.hasRowFilter(); }

  // --- pending rows ---
  // Whether any row, shown or filtered out, is added, changed or deleted.
  bool hasPendingChanges() const { return !changes_.isEmpty(); }
  // Forgets every pending change: edits return to their original values, new rows go,
  // deleted rows come back.
  void cancelPendingChanges();
  // Writes every pending row in one transaction, runs `inSameTransaction` (posting
  // statements) before the commit, and on success clears the pending state. On failure
  // everything is rolled back, the rows stay pending, lastError() says why and false returns.
  bool save(const std::function<void()>& inSameTransaction = {});
  // Several tables written in one transaction, in the given order; a failure is each table's
  // lastError() as well.
  static bool saveTogether(const QList<BatchTable*>& tables, const std::function<void()>& inSameTransaction,
                           QString* error);
  // The two halves of a save, for a caller that runs the transaction itself: writePending()
  // inside it (throws db::DbError), acceptWritten() after its commit. Without acceptWritten()
  // the rows stay pending and the next write sends them all again.
  void writePending();
  void acceptWritten();
  QString lastError() const { return lastError_; }
  // Whether the last save failed because the connection broke while it was committed: the
  // rows may be stored or not. They are to be read again, never saved again (new rows would go
  // in twice); lastError() says so in the words the operator is shown.
  bool saveOutcomeUnknown() const { return saveOutcomeUnknown_; }
  // The key of the row the last save found changed or deleted at another workstation since it
  // was read (the values read for the columns it writes no longer stored); null otherwise.
  QVariant changedElsewhereKey() const { return changedElsewhereKey_; }
  // After a save that failed on a row changed or deleted elsewhere: `field` (the key when empty)
  // as read of every pending row whose edit or deletion no longer finds its row as read, the
  // row the save named first. Throws db::DbError.
  QVariantList rowsChangedElsewhere(const QString& field = {});
  // Reads the rows whose `field` held one of `values` when read again, as the statement gives
  // them now: their pending changes are given up, those it no longer gives leave and any it
  // gives now come in. Every other row keeps its pending change, and the current row stays
  // while it shows; changedElsewhereKey() is null again. Throws db::DbError; the rows then stay
  // as they were.
  void readRowsAgain(const QString& field, const QVariantList& values);
  // Both after a failed save: the rows changed elsewhere read again, all others still pending,
  // so the next save writes them. Their keys, the row the save named first. Throws db::DbError.
  QVariantList readRowsChangedElsewhere();
  // The value of `field` as read in the row whose key is `key`, shown or deleted pending; null
  // when there is none.
  QVariant valueOfKey(const QVariant& key, const QString& field) const;
  // Whether the stored row of `row` still holds the values read for `fields` (a pending
  // edit's original value): false when another workstation changed one of them or deleted
  // the row. True for a new row. Throws db::DbError.
  bool storedAsRead(int row, const QStringList& fields) const;

  // --- QAbstractItemModel ---
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Values typed into a cell. A value that does not fit is refused: false, and
  // valueRefused() with the message.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // A cell took another value (typed, set or batch-modified); rules that follow one column
  // (a password given by the first code) listen here.
  void valueSet(int row, int column);
  // Reading the rest of the rows after the first ones failed; the rows are closed, so that
  // the next open() reads them afresh.
  void readFailed(const QString& message);

 private:
  bool isColumn(int column) const { return columns_.isColumn(column); }
  int keyIndex() const { return columns_.indexOf(keyColumn_); }
  bool withinLimits(int column, const QVariant& value, const QString& title);
  bool convert(int column, const QVariant& input, QVariant* output, const QString& title = {});
  bool requireWritable();
  // How the table hears of the rows read after the first ones.
  BatchTableReader::Listener readListener();
  // Loads and shows the rows, standing on the row of `currentKey`, else on `fallbackRow`; reads
  // the first `firstRows` rows (0: all) and the rest later.
  void loadAndShow(const QString& statement, const QVariantHash& parameters, const QVariant& currentKey,
                   int fallbackRow, size_t firstRows = 0);
  bool readsInBatches() const;
  // Shows rows read after the first ones, from `firstSlot` on, after the rows shown.
  void showRowsFrom(int firstSlot);
  // Rows read as stored, from `firstSlot` on: they show once in order.
  void holdRowsFrom(int firstSlot);
  // Every slot in the order shown, the last `untaken` not given by the order: rows deleted
  // meanwhile, left out unless the operator changed them.
  void showRestInKeyOrder(std::vector<int> order, size_t untaken);
  void closeAfterFailure(const QString& message);
  void forgetRows();
  void rearrange();
  void rowChanged(int row);
  void moveCurrentTo(int slot);
  int slotOfKey(const QVariant& key) const;
  // The value of `column` in `slot` as read: a pending edit's original value.
  QVariant valueAsRead(int slot, int column) const;
  // The slot, shown or deleted pending, whose key as read is `key`; -1 when there is none.
  int loadedSlotOfKey(const QVariant& key) const;

  db::Database database_;
  int heldFrom_ = -1;  // the first slot read as stored and not shown yet; -1: none
  QString table_;
  QString keyColumn_;
  bool readOnly_ = false;
  QHash<QString, QString> columnTitles_;               // by lower-case field name
  QHash<QString, int> maxTextLengths_;                 // by lower-case field name
  QHash<QString, std::pair<int, int>> integerRanges_;  // by lower-case field name
  QString statement_;
  QVariantHash parameters_;
  bool open_ = false;

  ColumnStore columns_;
  PendingChanges changes_;
  RowArrangement arrangement_;
  RowId currentId_ = -1;
  std::vector<WrittenRow> written_;  // between writePending() and acceptWritten()
  QString lastError_;
  bool saveOutcomeUnknown_ = false;
  QVariant changedElsewhereKey_;

  int firstRows_ = 0;
  BatchTableReader reader_;  // after the columns it reads into
};

// True when the table holds pending rows, and whenever that cannot be told (no table, or one
// not open), so that a window asks rather than loses work.
bool HasPendingChanges(const BatchTable* table);

// The first column, in field order, whose display label (its field name when it has none) is
// exactly `displayName`; -1 when none is.
int FieldByDisplayName(const DataSetModel* model, const QString& displayName);

}  // namespace platform
