#pragma once

#include <QString>

#include "platform/db/Database.h"
#include "statistics/frame/RowSet.h"
#include "statistics/frame/StatisticsPeriod.h"
#include "statistics/stockchanges/StockChangeKind.h"

namespace statistics {

// The decrease statement: every item of the archive with posted withdrawals (`zxsl`) or loans
// closed as lost (`dssl`, by the day in GHRQ) in the period, with their amounts at the item's
// price now (`zxje`, `dsje`; no price counts 0), by location and barcode. Items with a class
// or without one alike.
class DecreaseStatement {
 public:
  DecreaseStatement(const db::Database& database, const StockChangeKind& kind);

  // Reads the rows; false, with `rows` empty, when `progress` stopped it. Throws db::DbError.
  bool run(const StatisticsPeriod& period, RowSet& rows, const RowSet::Progress& progress = {}) const;

  // The statement text (for the benchmark's plans).
  QString statementText() const;

 private:
  db::Database database_;
  const StockChangeKind& kind_;
};

}  // namespace statistics
