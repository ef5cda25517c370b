#pragma once

#include <QString>

namespace statistics {

// What tells the book statistics of loans and holdings from the periodical ones: the tables
// and the columns the overdue statistics, the rankings and the holdings read.
struct ItemStatisticsKind {
  QString itemTable;       // TSDA / QKDA
  QString loanTable;       // TSJYJL / QKJYJL
  QString loanItemColumn;  // TSID / QKID: the loan's item
  QString standardNumber;  // ISBN / ISSN
  // The overdue list's item fields after Id, Code, BarCode, Name and the standard number, of
  // the item `a` and what `classJoin` joins to it.
  QString overdueItemFields;
  QString classJoin;   // a left join: an item without a class is listed all the same
  QString classOrder;  // the items' first ordering column, then the barcode
  // The detail's item fields, of the item `b`, under the names its panel shows them by.
  QString loanItemFields;
};

const ItemStatisticsKind& bookStatistics();
const ItemStatisticsKind& periodicalStatistics();

}  // namespace statistics
