#include "books/orders/BookOrderLook.h"

#include "books/documents/DocumentLook.h"
#include "books/orders/BookOrders.h"

namespace books {

DocumentWindowLook bookOrderLook(const QString& objectName, const QString& caption) {
  return documentLook(objectName, caption, QStringLiteral("TSDG"), BookOrders::listColumns());
}

}  // namespace books
