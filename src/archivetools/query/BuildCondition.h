#pragma once

#include <QList>
#include <QString>

#include "archivetools/query/QueryItem.h"

namespace archivetools {

// The formula with every "[title]" of an item replaced by " " + prefix + field + " ", items in
// their order, each occurrence once (inserted text is not searched again). Nothing else is
// touched: titles no item has stay bracketed, and the text is neither trimmed nor checked.
QString BuildCondition(const QString& formula, const QList<QueryItem>& items, const QString& prefix);

}  // namespace archivetools
