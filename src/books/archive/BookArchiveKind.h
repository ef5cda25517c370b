#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace books {

// What tells the book archive register from its read-only query twin: the statement of a
// class's books, how a query condition names columns, and the titles of the list's fields.
struct BookArchiveKind {
  bool editable = false;
  // The books' columns and tables: a SELECT up to its WHERE.
  QString rows;
  // What the book table's columns are prefixed with in `rows`, and so in a query condition.
  QString conditionPrefix;
  QList<QPair<QString, QString>> titles;  // field → title

  // A class and its subtree. The parameters are the class's level code ":typeCode", with "%"
  // appended ":typePrefix", and with "~" appended ":typeCodeEnd".
  QString classCondition() const;
  // The list's order: by class, then barcode.
  QString order() const;
  // Every book's key in the list's order, from the index on (TypeCode, BarCode) alone.
  static QString everyKeyInListOrder();

  static BookArchiveKind archiveRegister();
  static BookArchiveKind archiveQuery();
};

}  // namespace books
