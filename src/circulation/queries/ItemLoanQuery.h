#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "archivetools/query/ConditionQuery.h"
#include "circulation/queries/LoanQueryKind.h"
#include "circulation/queries/QueryList.h"

namespace circulation {

// The loan query of books or periodical issues: the classes, the items of the chosen class,
// and for the current item five lists: posted accession vouchers of its barcode, loans on
// loan, past loans, reservations and posted withdrawal vouchers. Nothing is written.
class ItemLoanQuery {
 public:
  enum Tab { Accessions, OnLoan, History, Reservations, Withdrawals, TabCount };

  ItemLoanQuery(const db::Database& database, const LoanQueryKind& kind);

  // Reads the items (on a connection of their own: their first rows at once, the rest while the
  // operator looks), the classes (standing on the first, whose items show) and the current
  // item's lists. Throws db::DbError.
  void open();
  // Reads the items meeting an advanced-query condition (read-only, one statement), then
  // selects the first class again. False, with the item list closed and empty, when the
  // database refuses the condition; lastError() says why. Throws db::DbError when the lists
  // cannot be read.
  bool applyCondition(const QString& condition, const archivetools::ConditionWait& wait = {});
  QString lastError() const { return lastError_; }
  // The advanced query's prefix of column names.
  QString conditionPrefix() const;

  // Shows the items of the class on row `classRow` of the class list: books of the class and
  // of every class below it (their class code begins with its level code), periodicals whose
  // class text begins with "[code]name". With no class row, books show unfiltered and
  // periodicals only those without a class text. The filter stays when the items are read
  // again, and takes the items still to be read as they come.
  void selectClass(int classRow);
  // Reads the five lists of the current item (empty ones when there is none). Throws
  // db::DbError.
  void followCurrentItem();

  const LoanQueryKind& kind() const { return kind_; }
  QueryList& classes() { return classes_; }
  QueryList& items() { return items_; }
  QueryList& tab(int index) { return *tabs_.at(size_t(index)); }
  const QueryList& tab(int index) const { return *tabs_.at(size_t(index)); }

 private:
  const LoanQueryKind& kind_;
  QueryList classes_;
  QueryList items_;
  std::vector<std::unique_ptr<QueryList>> tabs_;
  QString lastError_;
};

}  // namespace circulation
