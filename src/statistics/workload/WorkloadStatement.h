#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/Database.h"
#include "statistics/frame/RowSet.h"
#include "statistics/frame/StatisticsPeriod.h"

namespace statistics {

// The work of every operator in a period, both days included: documents entered (posted or
// not, their quantities summed), loans, returns (a loss or a find closes a loan as a return
// does), last renewals and reservations of books and periodicals, cards issued, card losses
// reported and cards replaced, each matched by the operator's name as the desks write it. One
// row per operator (`code`, `name`, then the figures); a figure without work stays empty.
class WorkloadStatement {
 public:
  explicit WorkloadStatement(const db::Database& database);

  // The figure fields, in the order of the columns.
  static QStringList figureFields();

  // Reads the rows; false, with `rows` empty, when `progress` stopped it. Throws db::DbError.
  bool run(const StatisticsPeriod& period, RowSet& rows, const RowSet::Progress& progress = {}) const;

  // The statement text (for the benchmark's plans).
  QString statementText() const;

 private:
  db::Database database_;
};

}  // namespace statistics
