#pragma once

#include <QStringList>

#include "platform/db/Database.h"

namespace archivetools {

// The drop-down items of a book or periodical description field: the names of one group of
// basic codes (DMDZB.DMFL), in code order. Throws db::DbError.
QStringList basicCodeNames(const db::Database& database, int group);

// The shelf locations (BookCase) by name. Throws db::DbError.
QStringList bookCaseNames(const db::Database& database);

}  // namespace archivetools
