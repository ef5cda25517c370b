#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/Database.h"
#include "statistics/composite/CompositeKind.h"
#include "statistics/composite/CompositeTable.h"
#include "statistics/frame/LocationChoice.h"
#include "statistics/frame/StatisticsPeriod.h"

namespace db {
class Query;
}

namespace statistics {

// The composite statement of books or periodicals: item by item, the stock and the copies on
// loan at the start and the end of a period and the movements within it, worked back from the
// item's counters now. Each movement table is read once, from the period's first day on, and
// summed per item; then the items come in their order straight from an index, each joined to
// its sums as it is read, so that no engine sorts or joins a million rows before the first
// shows. Everything is read in one snapshot. Every row keeps
//   closing stock - opening stock = additions - withdrawals - losses and
//   closing loans - opening loans = loans - returns - losses.
class CompositeStatement {
 public:
  // Hears how many rows have been read so far (0 right before the statement starts); returning
  // false stops the reading. It may take the rows read so far out of the table
  // (CompositeTable::takeRowsSoFar) to show them while the rest is read.
  using Progress = std::function<bool(int rowsRead)>;

  CompositeStatement(const db::Database& database, const CompositeKind& kind);

  // Reads the rows of the items in `location` and of the class `classKey` (a level code or a
  // periodical class name; empty for all) for `period`. Throws db::DbError; the table is then
  // empty. Stopped by `progress`, the table is empty too and false is returned.
  bool run(const StatisticsPeriod& period, const LocationChoice& location, const QString& classKey,
           CompositeTable& table, const Progress& progress = {}) const;

  // The statements one run reads, in that order (for the benchmark's plans): the class texts
  // (books), the sums of additions, of withdrawals and of loans, and the items.
  QStringList statementTexts(const LocationChoice& location, const QString& classKey) const;

 private:
  struct Sums;
  bool read(const StatisticsPeriod& period, const LocationChoice& location, const QString& classKey,
            CompositeTable& table, const Progress& progress) const;
  void readSums(const StatisticsPeriod& period, Sums& sums) const;
  QString itemConditions(const LocationChoice& location, const QString& classKey) const;
  QString itemsText(const LocationChoice& location, const QString& classKey) const;
  QString loanCountsText() const;
  void bindItemConditions(db::Query& query, const LocationChoice& location, const QString& classKey) const;

  db::Database database_;
  const CompositeKind& kind_;
};

}  // namespace statistics
