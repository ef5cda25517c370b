#pragma once

#include <QString>

#include "platform/db/Database.h"
#include "statistics/frame/LocationChoice.h"
#include "statistics/frame/RowSet.h"
#include "statistics/frame/StatisticsPeriod.h"
#include "statistics/stockchanges/StockChangeKind.h"

namespace statistics {

// The increase statement: every posted accession (check-in) line of the period in the chosen
// location, with its quantity `sl`, price `jg` and amount `je` (a missing quantity or price
// counts 0), by location and barcode. The location is the one written on the line.
class IncreaseStatement {
 public:
  IncreaseStatement(const db::Database& database, const StockChangeKind& kind);

  // Reads the rows; false, with `rows` empty, when `progress` stopped it. Throws db::DbError.
  bool run(const StatisticsPeriod& period, const LocationChoice& location, RowSet& rows,
           const RowSet::Progress& progress = {}) const;

  // The statement text (for the benchmark's plans).
  QString statementText(const LocationChoice& location) const;

 private:
  db::Database database_;
  const StockChangeKind& kind_;
};

}  // namespace statistics
