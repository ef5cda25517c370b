#pragma once

#include <QString>

namespace statistics {

// What tells the book increase and decrease statements from the periodical ones.
struct StockChangeKind {
  QString accessionTable;   // the posted lines an increase lists (TSRK / QKRK)
  QString accessionFields;  // the line's own fields besides its location and figures
  QString accessionPrice;   // the line's price column
  QString itemTable;        // the archive a decrease lists, as `a`
  QString itemFields;       // the item's fields besides its location and figures
  QString itemPrice;
  QString classJoin;  // what `itemFields` need besides the item; never narrows the rows
  // The posted withdrawals of the period as (itemKey, quantity) rows, bound :start and :end.
  QString withdrawals;
  QString loanTable;
  QString loanItemColumn;
};

const StockChangeKind& bookStockChanges();
const StockChangeKind& periodicalStockChanges();

}  // namespace statistics
