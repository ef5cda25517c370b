#pragma once

#include <QDate>

#include "circulation/queries/LoanQueryKind.h"
#include "circulation/queries/QueryList.h"

namespace circulation {

// The overdue list of books or periodicals: every loan lent or renewed whose due date is today
// or earlier, latest due first, with its item and the reader's contact details.
class OverdueLoans {
 public:
  OverdueLoans(const db::Database& database, const LoanQueryKind& kind);

  // Reads the loans overdue on `today` (the workstation's date). Throws db::DbError.
  void open(const QDate& today);

  QueryList& list() { return list_; }
  const QueryList& list() const { return list_; }

 private:
  QueryList list_;
};

}  // namespace circulation
