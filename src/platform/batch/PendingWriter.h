#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

#include "platform/batch/FieldKind.h"
#include "platform/batch/PendingChanges.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

namespace db {
class Query;
}

namespace platform {

class ColumnStore;

// A save that found a row changed or deleted at another workstation since it was read: the
// row located by its key and the values read for the columns written gave no row.
class RowChangedElsewhere : public db::DbError {
 public:
  RowChangedElsewhere(const QString& table, const QVariant& key);
  const QString& table() const { return table_; }
  const QVariant& key() const { return key_; }

 private:
  QString table_;
  QVariant key_;
};

// "column IS ?" in a WHERE that holds only where the column still holds the value bound (null
// included); a date compared by its day.
QString sameAsBound(db::Dialect dialect, FieldKind kind, const QString& column);

// Writes a batch table's pending slots inside a transaction the caller holds:
//  - a new row is inserted with only the columns that were set, so the table's defaults
//    apply; its key and the defaulted columns are read back;
//  - an edited row updates only its changed columns and is located by its key and the
//    original values of those columns, so a row changed meanwhile elsewhere fails;
//  - a deleted row is located by its key and every column as read (pictures aside, which are
//    fetched apart), so a row changed elsewhere since it was read is not deleted either.
// Columns of other tables (joined names) are never written. One prepared statement serves
// every row with the same statement text.
class PendingWriter {
 public:
  PendingWriter(const db::Database& database, const QString& table, const QString& keyColumn,
                const ColumnStore& columns, const PendingChanges& changes);
  ~PendingWriter();

  // What was written, slot by slot. Throws db::DbError (nothing is then accepted).
  std::vector<WrittenRow> write();
  // Whether the table still holds the row a pending edit or deletion of `slot` would find.
  // Throws db::DbError.
  bool findsStoredRow(int slot);

 private:
  WrittenRow writeDeletion(int slot);
  WrittenRow writeUpdate(int slot);
  WrittenRow writeInsert(int slot);
  QVariant keyOf(int slot) const;
  // "key = ? AND column IS ? ..." for the key and the columns edited in the slot (of a deleted
  // slot, every column).
  QString locating(int slot, QVariantList* parameters) const;
  db::Query& run(const QString& statement, const QVariantList& parameters);
  void expectOneRow(const db::Query& query, int slot) const;
  QVariant returnedValue(const db::Query& query, int index, int column) const;

  db::Database database_;
  QString table_;
  QString keyColumn_;
  int keyIndex_;
  const ColumnStore& columns_;
  const PendingChanges& changes_;
  QHash<QString, std::shared_ptr<db::Query>> statements_;
};

}  // namespace platform
