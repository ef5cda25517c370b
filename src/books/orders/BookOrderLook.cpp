/*
 * Builds the order window's look from the shared document look, always on table TSDG and with the
 * order list's columns.
 */
#include "books/orders/BookOrderLook.h"

#include "books/orders/BookOrders.h"
#include "documents/DocumentLook.h"

namespace books {

documents::DocumentWindowLook bookOrderLook(const QString& objectName, const QString& caption) {
  return documents::documentLook(objectName, caption, QStringLiteral("TSDG"), BookOrders::listColumns());
}

}  // namespace books
