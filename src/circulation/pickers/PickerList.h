#pragma once

#include <QVariant>

#include "circulation/pickers/PickerListing.h"
#include "platform/batch/BatchTable.h"

namespace circulation {

// The rows a picker offers, read once and never read again: what is added, changed or
// deleted afterwards shows only after the program restarts. The first rows show at once and
// the rest follow in batches (BatchTable::setFirstRows()), read as the table stores them, which
// is the fastest, and put in order by their keys once all are read
// (BatchTable::openInKeyOrder()). The chosen row is the current one; callers read its values
// by field name.
class PickerList {
 public:
  PickerList(const db::Database& database, PickerListing listing);

  // Reads the rows unless they were read already (or are being read). Throws db::DbError; the
  // list then stays unread and the next open() tries again.
  void open();
  bool isOpen() const { return table_.isOpen(); }

  const PickerListing& listing() const { return listing_; }
  platform::BatchTable* model() { return &table_; }
  const platform::BatchTable* model() const { return &table_; }

  int rowCount() const { return table_.rowCount(); }
  int currentRow() const { return table_.currentRow(); }
  void setCurrentRow(int row) { table_.setCurrentRow(row); }
  // A value of the current row by field name, in any letter case; null when there is no
  // current row or no such field.
  QVariant currentValue(const QString& field) const;

 private:
  void read();

  PickerListing listing_;
  platform::BatchTable table_;
};

}  // namespace circulation
