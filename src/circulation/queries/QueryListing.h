#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/batch/BatchTable.h"

namespace circulation {

// A column a query list shows: its field, its title and, for money, its number format.
struct QueryColumn {
  QString field;
  QString title;
  QString displayFormat;
  QString sortField;  // a computed column sorts by the field it is computed from
};

// A field computed from the row's other values (a state's caption).
struct QueryCalculatedField {
  QString field;
  QString title;
  platform::BatchTable::Calculation calculation;
};

// What one read-only list of the query windows reads and shows. Its statement names its
// parameters (":id", ":BarCode", ":dayAfter"); the values come when the list is opened.
struct QueryListing {
  QString name;  // the list's own name
  QString statement;
  // The same rows read faster: an engine reads a large table as stored many times faster than
  // through another index, which visits its rows all over the table. `rowsAsStored` reads them
  // in no order, and `keyOrder` gives their IDs in the order of `statement`. Empty: `statement`
  // alone.
  QString rowsAsStored;
  QString keyOrder;
  QStringList dateColumns;
  QList<QueryCalculatedField> calculated;
  QList<QueryColumn> columns;  // in the order shown
  // A list that may be long: its first rows show at once and the rest follow while the
  // operator looks (BatchTable::setFirstRows()). The others are read whole before they show.
  bool firstRowsAtOnce = false;
};

}  // namespace circulation
