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
  // The same rows for SQLite, which reads a large table in key order many times faster than
  // through another index: `rowsByKey` reads them by ascending ID, and `keyOrder` gives the IDs
  // in the order of `statement`. Empty: `statement` serves both engines.
  QString rowsByKey;
  QString keyOrder;
  QStringList dateColumns;
  QList<QueryCalculatedField> calculated;
  QList<QueryColumn> columns;  // in the order shown
  // A list that may be long: its first rows show at once and the rest follow while the
  // operator looks (BatchTable::setFirstRows()). The others are read whole before they show.
  bool firstRowsAtOnce = false;
};

}  // namespace circulation
