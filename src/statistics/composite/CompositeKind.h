#pragma once

#include <QString>
#include <QVariantHash>

namespace statistics {

// The items a composite statement lists, narrowed to one class; no condition lists them all.
struct ClassCondition {
  QString condition;  // on the item `a`, with its parameters
  QVariantHash values;
};

// What tells the book composite statement from the periodical one. The movements are row
// sources of (itemKey, day, quantity) from `:firstDay` on; the statement sums them once per
// item, in and after the period.
struct CompositeKind {
  QString itemTable;    // TSDA / QKDA, as `a`
  QString classJoin;    // joins the class `o` an item must have to be listed
  QString itemFields;   // Id, Code, BarCode, Name, standard number, year, issue, class text
  QString sortKey;      // the first ordering column (the class), then the barcode
  QString additions;    // keyed by the item's barcode
  QString withdrawals;  // keyed by the item's id
  QString loanTable;
  QString loanItemColumn;

  // The items of one class: a book class and its subclasses by level code (empty: every
  // class), a periodical class by the name that ends its class text (empty: every periodical).
  ClassCondition classCondition(const QString& classKey) const;
  bool classesAreLevelCodes = false;
};

const CompositeKind& bookComposite();
const CompositeKind& periodicalComposite();

}  // namespace statistics
