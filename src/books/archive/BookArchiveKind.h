#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace books {

// What tells the book archive register from its read-only query twin: the statement of a
// class's books, how a query condition names columns, and the titles of the list's fields.
struct BookArchiveKind {
  bool editable = false;
  // The books of a class: `select` up to the class's condition, then `order`. The parameters
  // are the class's level code ":typeCode", with "%" appended ":typePrefix", and with "~"
  // appended ":typeCodeEnd".
  QString select;
  QString order;
  // What the column names of a query condition are prefixed with.
  QString conditionPrefix;
  QList<QPair<QString, QString>> titles;  // field → title

  static BookArchiveKind archiveRegister();
  static BookArchiveKind archiveQuery();
};

}  // namespace books
