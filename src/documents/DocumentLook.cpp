#include "documents/DocumentLook.h"

namespace documents {

DocumentWindowLook documentLook(const QString& objectName, const QString& caption, const QString& table,
                                const QList<QPair<QString, QString>>& columns) {
  DocumentWindowLook look{.objectName = objectName,
                          .caption = caption,
                          .listName = table + QStringLiteral("ADOQuery"),
                          .gridName = table + QStringLiteral("DBGridEh")};
  for (const auto& [field, title] : columns)
    look.columns.append(platform::GridColumn{.field = field, .title = title});
  return look;
}

}  // namespace documents
