#pragma once

#include <QString>
#include <QVariant>

namespace db {
class Database;
}

namespace platform {
class BatchTable;
}

namespace archivetools {

// Whether the register row `row` of `rows`, the item `id` of the stock table `table` (books or
// periodical issues), may be deleted: not while a copy is lent or reserved. When it may, the
// deletion is held to the loan and reservation counts as they are now, so a copy lent or
// reserved at a desk before the save makes the save fail. An item gone already may be deleted
// (the save says so). Throws db::DbError.
bool mayDeleteStockRow(const db::Database& database, const QString& table, platform::BatchTable& rows,
                       int row, const QVariant& id);

}  // namespace archivetools
