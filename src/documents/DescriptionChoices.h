#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

#include "platform/db/Database.h"

namespace documents {

// The drop-down items of a document's description fields, each field (→ its group of basic
// codes, DMDZB.DMFL) with the names of its group in code order. Throws db::DbError.
QHash<QString, QStringList> basicCodeChoices(const db::Database& database,
                                             const QList<QPair<QString, int>>& groups);

}  // namespace documents
