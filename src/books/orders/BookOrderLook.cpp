#include "books/orders/BookOrderLook.h"

#include "books/orders/BookOrders.h"

namespace books {

DocumentWindowLook bookOrderLook(const QString& objectName, const QString& caption) {
  DocumentWindowLook look{.objectName = objectName,
                          .caption = caption,
                          .listName = QStringLiteral("TSDGADOQuery"),
                          .gridName = QStringLiteral("TSDGDBGridEh")};
  for (const auto& [field, title] : BookOrders::listColumns())
    look.columns.append(platform::GridColumn{.field = field, .title = title});
  return look;
}

}  // namespace books
