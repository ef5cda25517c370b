#pragma once

#include <QDate>
#include <QVariant>

#include "platform/db/Database.h"
#include "statistics/frame/RowSet.h"
#include "statistics/items/ItemStatisticsKind.h"

namespace statistics {

// The items with loans lent or renewed and due on `day` or before, each with the number of such
// loans (JCSL), by class and barcode. An item without a class is listed too. Stopped by
// `progress`, the rows are empty and false is returned. Throws db::DbError.
bool readOverdueItems(const db::Database& database, const ItemStatisticsKind& kind, const QDate& day,
                      RowSet& rows, const RowSet::Progress& progress = {});

// The loans of the item `itemId` that readOverdueItems() counted, the latest due first, with the
// item and the reader's contact details; the reader's fields are empty when the reader is no
// longer on file. Throws db::DbError.
void readOverdueLoans(const db::Database& database, const ItemStatisticsKind& kind, const QDate& day,
                      const QVariant& itemId, RowSet& rows);

// The statements, with the parameters :dayAfter (the day after the day chosen) and :item.
QString overdueItemsStatement(const ItemStatisticsKind& kind, db::Dialect dialect);
QString overdueLoansStatement(const ItemStatisticsKind& kind);

}  // namespace statistics
