#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/batch/FieldKind.h"
#include "platform/db/Database.h"

namespace db {
class Query;
}

namespace platform {

class ColumnStore;

// Reads a batch table's rows into its column store: every row of a statement at once, or its
// first rows at once and the others a batch at a time whenever the program waits for the
// operator (or as soon as another statement wants the connection), either in the statement's
// order or, many times faster on a large table, by key and then put in the order shown. What
// comes after the first rows, and a failure on the way, the table hears through the Listener.
class BatchTableReader {
 public:
  struct Listener {
    // Rows from `firstSlot` on, read after the first ones in the order they show.
    std::function<void(int firstSlot)> rowsRead;
    // Rows from `firstSlot` on, read as stored: they show once their order is read.
    std::function<void(int firstSlot)> rowsHeld;
    // The rest read as stored is in: every slot in the order shown, the last `untaken` of them
    // slots the order did not give (rows deleted meanwhile). Reading has stopped.
    std::function<void(std::vector<int> order, size_t untaken)> orderRead;
    // Reading the rest failed and has stopped; half a list would pass for the whole one.
    std::function<void(const QString& message)> failed;
  };

  // `columns` receives the rows; it must outlive the reader.
  BatchTableReader(const db::Database& database, ColumnStore& columns, Listener listener);
  ~BatchTableReader();
  BatchTableReader(const BatchTableReader&) = delete;
  BatchTableReader& operator=(const BatchTableReader&) = delete;

  // Columns of `kind` (a date, a date with a time of day, binary data) whatever the statement
  // gives for them, in place of those declared before. A blob outranks a date with a time of
  // day, which outranks a date.
  void declareKind(FieldKind kind, const QStringList& fields) { declaredKinds_[kind] = fields; }

  // Drops whatever was still being read, runs `statement` (parameters bound by name, ":name" →
  // value) and reads its first `firstRows` rows (0: every row) into the column store in place of
  // its rows and columns, keeping its columns' titles, formats and calculated columns. A column
  // is written by saves when `table` (if any) holds it. Throws db::DbError; the store then
  // stays as it was, short of the rows that were still to be read.
  void read(const QString& statement, const QVariantHash& parameters, const QString& table, size_t firstRows);
  // Right after read() left rows to read: reads them instead with `rowsAsStored` (the same
  // columns; the rows read already are passed over), then the keys (whole numbers of
  // `keyColumn`) in the order shown with `keyOrder`. With `wholeTable`, SQLite's large page
  // cache is set aside until then. Throws db::DbError.
  void readRestInKeyOrder(const QString& rowsAsStored, const QString& keyColumn, const QString& keyOrder,
                          const QVariantHash& parameters, bool wholeTable);
  // Reads the rest of the rows first, then every slot in the order in which `statement` gives
  // the values of `keyColumn` (whole numbers), followed by the slots it does not give, as read.
  // Throws db::DbError.
  std::vector<int> readKeyOrder(const QString& keyColumn, const QString& statement,
                                const QVariantHash& parameters);

  // Runs `statement` (parameters bound by name) and appends every row it gives to `rows`, whose
  // columns are the statement's in its order. Throws db::DbError.
  void readAll(ColumnStore& rows, const QString& statement, const QVariantHash& parameters);

  // Whether rows of the last read() are still to be read.
  bool isReading() const { return reading_ != nullptr; }
  // Reads the rows still to be read now.
  void readRemainingRows();
  // Drops the rows still to be read.
  void stop();

 private:
  struct UnfinishedRead;
  struct RestInKeyOrder;

  // Runs a SELECT with parameters bound by name. Throws db::DbError.
  static void runSelect(db::Query& query, const QVariantHash& parameters);
  // PostgreSQL: the keys in the order shown, read meanwhile on a connection of its own.
  void readKeysAhead(RestInKeyOrder& rest);
  bool waitingForKeys() const;
  // Once the rows are in: true when the keys read ahead are taken; false while they are still
  // coming (unless `toTheEnd`: then it waits) or when they are to be read here after all.
  bool takeKeysReadAhead(bool toTheEnd);
  // The column of `keyColumn`, which must hold whole numbers. Throws db::DbError.
  int integerKeyColumn(const QString& keyColumn) const;
  // Reads on from the event loop, or as soon as the connection is wanted.
  void readLater();
  // Reads further rows for about `milliseconds` (-1: to the end) and tells the listener.
  void readMoreRows(qint64 milliseconds);
  // One step of the read; true when the rows are all read. `toTheEnd`: no waiting for the
  // event loop.
  bool readStep(bool toTheEnd);
  void startReadingKeyOrder();

  db::Database database_;
  ColumnStore& columns_;
  Listener listener_;
  std::map<FieldKind, QStringList> declaredKinds_;
  std::unique_ptr<UnfinishedRead> reading_;
  QTimer readTimer_;
};

}  // namespace platform
