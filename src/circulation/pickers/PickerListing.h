#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include "platform/batch/BatchTable.h"

namespace circulation {

// A column a picker shows. Its title is also the field's display label, which is what the
// find dialog offers.
struct PickerColumn {
  QString field;
  QString title;
  Qt::Alignment alignment = {};
  QString displayFormat;
  QString sortField;  // a computed column sorts by the field it is computed from
};

// A field computed from the row's other values.
struct PickerCalculatedField {
  QString field;
  QString title;
  platform::BatchTable::Calculation calculation;
};

// What one picker lists: the statement that reads its rows and the columns it shows.
struct PickerListing {
  QString name;       // the list's own name
  QString statement;  // the rows in the order shown
  // The same rows read faster: an engine reads a large table as stored many times faster than
  // through another index, which visits its rows all over the table. `rowsAsStored` reads them
  // in no order, and `keyOrder` gives their IDs in the order of `statement`.
  QString rowsAsStored;
  QString keyOrder;
  QStringList dateColumns;
  QList<PickerCalculatedField> calculated;
  QList<PickerColumn> columns;  // in the order shown

  // Every reader, by number, with the category's name and the state's caption. The photo,
  // password and home telephone are not shown and not read.
  static PickerListing readers();
  // Every book, by class and barcode.
  static PickerListing books();
  // Every periodical issue, by barcode, year and issue.
  static PickerListing periodicals();
};

}  // namespace circulation
