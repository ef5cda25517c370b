#pragma once

#include "platform/db/Database.h"
#include "statistics/frame/RowSet.h"
#include "statistics/items/ItemStatisticsKind.h"

namespace statistics {

// Per holdings location (CFWZ) as the items name it, the items whose state is below 2 (gczl)
// and the copies they hold (gcsl, empty when no item of the location says); items without a
// location form one row with an empty location. Ordered by location. Stopped by `progress`,
// the rows are empty and false is returned. Throws db::DbError.
bool readHoldingsByLocation(const db::Database& database, const ItemStatisticsKind& kind, RowSet& rows,
                            const RowSet::Progress& progress = {});

QString holdingsByLocationStatement(const ItemStatisticsKind& kind);

}  // namespace statistics
