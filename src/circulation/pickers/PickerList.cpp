/*
 * Wraps a read-only BatchTable configured from a PickerListing. The constructor applies the list's
 * name, date columns, calculated columns and first-rows batch size. open() reads once and then
 * labels the listed columns, and currentValue() looks values up in the current row by field name.
 */
#include "circulation/pickers/PickerList.h"

namespace circulation {

PickerList::PickerList(const db::Database& database, PickerListing listing)
    : listing_(std::move(listing)), table_(database) {
  table_.setObjectName(listing_.name);
  table_.setReadOnly(true);
  table_.setDateColumns(listing_.dateColumns);
  for (const PickerCalculatedField& field : listing_.calculated)
    table_.addCalculatedColumn(field.field, field.title, field.calculation);
  table_.setFirstRows(platform::BatchTable::firstRowsOfALongList);
}

void PickerList::open() {
  // An open table counts as read, so repeated calls after the first success do nothing.
  if (table_.isOpen()) return;
  read();
  for (const PickerColumn& column : listing_.columns) {
    const int modelColumn = table_.columnOf(column.field);
    // Fields absent from the result are skipped, and so are calculated columns, which already got
    // their title when they were added.
    if (modelColumn < 0 || table_.isCalculated(modelColumn)) continue;
    table_.setDisplayLabel(modelColumn, column.title);
    // The find dialog compares the text the grid shows.
    if (!column.displayFormat.isEmpty()) table_.setDisplayFormat(modelColumn, column.displayFormat);
  }
}

void PickerList::read() {
  // Without a keyOrder statement the rows are read straight in statement order; otherwise they are
  // read as stored and ordered by the IDs that keyOrder returns.
  if (listing_.keyOrder.isEmpty()) {
    table_.open(listing_.statement);
    return;
  }
  table_.openInKeyOrder(listing_.rowsAsStored, QStringLiteral("ID"), listing_.keyOrder, {},
                        platform::BatchTable::Extent::WholeTable, listing_.statement);
}

QVariant PickerList::currentValue(const QString& field) const {
  const int column = table_.columnOf(field);
  // An unknown field gives a null QVariant instead of reading a column at -1.
  if (column < 0) return {};
  return table_.value(table_.currentRow(), column);
}

}  // namespace circulation
