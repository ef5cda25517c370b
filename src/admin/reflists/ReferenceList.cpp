/*
 * Wraps a BatchTable over the kind's table. The constructor sets the table, its key and the column
 * limits. open() reads once and labels the columns, append and removeCurrent leave their changes
 * pending, and save() passes the batch's error text to the caller.
 */
#include "admin/reflists/ReferenceList.h"

namespace admin {

ReferenceList::ReferenceList(const db::Database& database, ReferenceListKind kind)
    : kind_(std::move(kind)), rows_(database) {
  rows_.setTable(kind_.table, kind_.keyColumn);
  for (const ReferenceListColumn& column : std::as_const(kind_.columns)) {
    if (column.maxLength > 0) rows_.setMaxTextLength(column.field, column.maxLength);
    // Count columns accept 0 up to maxCount, for example 0 to 32767 for the reader categories'
    // smallint limits.
    if (column.maxCount > 0) rows_.setIntegerRange(column.field, 0, column.maxCount);
  }
}

void ReferenceList::open() {
  // A second call does nothing, so rows already pending are not read over.
  if (rows_.isOpen()) return;
  rows_.open(kind_.statement);
  // The captions are also what the find dialog offers.
  for (const ReferenceListColumn& column : std::as_const(kind_.columns))
    rows_.setDisplayLabel(column.field, column.caption);
}

int ReferenceList::append() {
  if (!rows_.isOpen()) return -1;
  // newRow gets the row count before the new row: with 3 rows it receives 3.
  return rows_.appendRow(kind_.newRow ? kind_.newRow(rows_.rowCount()) : QVariantHash());
}

void ReferenceList::removeCurrent() {
  const int row = rows_.currentRow();
  if (!rows_.isOpen() || row < 0) return;
  rows_.deleteRow(row);
}

bool ReferenceList::save(QString* error) {
  if (rows_.save()) return true;
  if (error) *error = rows_.lastError();
  return false;
}

}  // namespace admin
