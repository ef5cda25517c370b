#pragma once

#include <QList>
#include <QString>
#include <QVariantHash>
#include <functional>

namespace admin {

// A column an editor shows, with its caption; a text column may take fewer characters than
// its table holds (0: as many as the table holds); a count column takes 0 up to maxCount.
struct ReferenceListColumn {
  QString field;
  QString caption;
  int maxLength = 0;
  int maxCount = 0;
};

// What one reference list edits: its table, the statement that reads it, the columns shown
// and what a new row starts with.
struct ReferenceListKind {
  // The values a row appended after `rowCount` rows starts with.
  using NewRow = std::function<QVariantHash(int rowCount)>;

  QString table;
  QString keyColumn;
  QString statement;
  QList<ReferenceListColumn> columns;  // in the order shown
  NewRow newRow;                       // none: an empty row
  // Where typing a new row begins: past the columns whose values the list proposes (none:
  // the first column).
  QString firstTyped;

  // CBSLB: the publishers' ISBN prefixes and names, which book and periodical windows copy.
  static ReferenceListKind publishers();
  // ReaderType: the reader categories with their loan rules; a new one starts with none.
  static ReferenceListKind readerCategories();
  // BookCase: the holdings locations, the choice of every book's and periodical's location.
  static ReferenceListKind holdingsLocations();
  // BookType: the periodical classes; a new one is numbered after the rows shown.
  static ReferenceListKind periodicalClasses();
};

}  // namespace admin
