#pragma once

#include <QStringList>

#include "platform/db/Database.h"
#include "statistics/frame/RowSet.h"
#include "statistics/items/ItemStatisticsKind.h"

namespace statistics {

// Every item of the archive with the times it was lent (JYCS), the most lent first. Of items
// lent as often as each other, the one entered in the archive last comes first: it got there in
// less time. An item whose count was never set shows 0 and comes after those lent 0 times.
// Stopped by `progress`, the rows are empty and false is returned. Throws db::DbError.
bool readLoanRanking(const db::Database& database, const ItemStatisticsKind& kind, RowSet& rows,
                     const RowSet::Progress& progress = {});

// The statements the ranking runs on the engine, in turn.
QStringList loanRankingStatements(const ItemStatisticsKind& kind, db::Dialect dialect);

}  // namespace statistics
