#pragma once

#include <QVariant>
#include <QVariantHash>

#include "circulation/queries/QueryListing.h"
#include "platform/batch/BatchTable.h"

namespace circulation {

// One read-only list of a query window: the rows of its listing's statement, read whole, with
// the titles and number formats of its columns (which the find dialog and the condition editor
// offer). It is read again whenever its window says so: a detail list when its master row
// moves, a main list after an advanced query.
class QueryList {
 public:
  QueryList(const db::Database& database, QueryListing listing);

  // A connection for a long list read a batch at a time while the window reads other lists:
  // on the window's connection every other statement would first read the rest of it. The
  // window's own connection when another cannot be opened (the list then reads whole).
  static db::Database connectionOfItsOwn(const db::Database& database);

  // Reads the rows of the listing's statement, binding those of `parameters` (":name" → value)
  // it names. Throws db::DbError; the list is then closed.
  void open(const QVariantHash& parameters = {});
  // The titles and formats, again after the model was opened with another statement.
  void applyColumns();

  const QueryListing& listing() const { return listing_; }
  platform::BatchTable* model() { return &table_; }
  const platform::BatchTable* model() const { return &table_; }
  bool isOpen() const { return table_.isOpen(); }
  int rowCount() const { return table_.rowCount(); }
  // A value of a shown row by field name, in any letter case; null when there is none.
  QVariant value(int row, const QString& field) const;
  QVariant currentValue(const QString& field) const { return value(table_.currentRow(), field); }

 private:
  QueryListing listing_;
  platform::BatchTable table_;
};

}  // namespace circulation
