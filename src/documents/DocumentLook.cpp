/*
 * Builds the DocumentWindowLook a document window is given. The list and grid names are the table
 * name plus fixed suffixes.
 */
#include "documents/DocumentLook.h"

namespace documents {

DocumentWindowLook documentLook(const QString& objectName, const QString& caption, const QString& table,
                                const QList<QPair<QString, QString>>& columns, int frozenColumns,
                                const QString& unsortedColumn) {
  DocumentWindowLook look{.objectName = objectName,
                          .caption = caption,
                          .listName = table + QStringLiteral("ADOQuery"),
                          .gridName = table + QStringLiteral("DBGridEh"),
                          .frozenColumns = frozenColumns};
  for (const auto& [field, title] : columns)
    look.columns.append(
        platform::GridColumn{.field = field, .title = title, .titleButton = field != unsortedColumn});
  return look;
}

}  // namespace documents
