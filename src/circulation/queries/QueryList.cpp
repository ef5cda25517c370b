/*
 * Wraps one read-only BatchTable for each listing. The constructor sets the table's name, date
 * columns, calculated columns and batching once. open() rereads the table each time, binding only
 * the parameters that the statement names, then reapplies the column titles and formats. A failed
 * read closes the table before the error is rethrown.
 */
#include "circulation/queries/QueryList.h"

#include "platform/db/DbError.h"

namespace circulation {

QueryList::QueryList(const db::Database& database, QueryListing listing)
    : listing_(std::move(listing)), table_(database) {
  table_.setObjectName(listing_.name);
  table_.setReadOnly(true);
  table_.setDateColumns(listing_.dateColumns);
  for (const QueryCalculatedField& field : listing_.calculated)
    table_.addCalculatedColumn(field.field, field.title, field.calculation);
  // Only listings marked as long show their first rows before the rest have been read.
  if (listing_.firstRowsAtOnce) table_.setFirstRows(platform::BatchTable::firstRowsOfALongList);
}

db::Database QueryList::connectionOfItsOwn(const db::Database& database) {
  try {
    // opener() makes a new connection; if that fails with a DbError, the list shares the window's
    // connection.
    return database.opener()();
  } catch (const db::DbError&) {
    return database;
  }
}

void QueryList::open(const QVariantHash& parameters) {
  // A window hands every list of a tab set the same values; each binds those it names.
  QVariantHash named;
  for (auto value = parameters.cbegin(); value != parameters.cend(); ++value)
    if (listing_.statement.contains(value.key())) named.insert(value.key(), value.value());
  try {
    if (listing_.keyOrder.isEmpty()) {
      table_.open(listing_.statement, named);
    } else {
      // The faster path reads rowsAsStored in no order and arranges its rows by the IDs that
      // keyOrder returns, matched on column ID.
      table_.openInKeyOrder(listing_.rowsAsStored, QStringLiteral("ID"), listing_.keyOrder, named,
                            platform::BatchTable::Extent::Part, listing_.statement);
    }
  } catch (const db::DbError&) {
    table_.close();
    throw;
  }
  applyColumns();
}

void QueryList::applyColumns() {
  for (const QueryColumn& column : listing_.columns) {
    const int modelColumn = table_.columnOf(column.field);
    // Fields the statement did not return are skipped, and calculated columns keep the title they
    // were given at construction.
    if (modelColumn < 0 || table_.isCalculated(modelColumn)) continue;
    table_.setDisplayLabel(modelColumn, column.title);
    if (!column.displayFormat.isEmpty()) table_.setDisplayFormat(modelColumn, column.displayFormat);
  }
}

QVariant QueryList::value(int row, const QString& field) const {
  const int column = table_.columnOf(field);
  // A row of -1 (no current row) or an unknown field gives a null value.
  if (row < 0 || column < 0) return {};
  return table_.value(row, column);
}

}  // namespace circulation
