#pragma once

#include <QList>
#include <QPair>

#include "documents/DocumentWindow.h"

namespace documents {

// The names of a document window or twin over `table` ("TSDGADOQuery", "TSDGDBGridEh") and its
// list's columns (field and title), the first `frozenColumns` of them staying in place, the
// title of `unsortedColumn` sorting nothing.
DocumentWindowLook documentLook(const QString& objectName, const QString& caption, const QString& table,
                                const QList<QPair<QString, QString>>& columns, int frozenColumns = 0,
                                const QString& unsortedColumn = {});

}  // namespace documents
