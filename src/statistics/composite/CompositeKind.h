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
  QString itemTable;   // TSDA / QKDA, as `a`
  QString itemFields;  // Id, Code, BarCode, Name, standard number, year, issue, class, KCZL, JYSL
  QString sortKey;     // the first ordering column (the class), then the barcode and the id
  // The class texts by level code, when an item names its class by level code: an item whose
  // code is no class's is not listed. Empty: the item's class column is its class text.
  QString classTexts;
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
