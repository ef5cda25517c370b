#pragma once

#include <QList>
#include <QPair>
#include <memory>

#include "books/BookClassNames.h"
#include "documents/DocumentKind.h"
#include "platform/batch/BatchTable.h"

namespace books {

// Book orders (TSDG) as their windows list them.
class BookOrders {
 public:
  // The order window's documents: 添加 draws from the series "TSDG" and fills the book
  // description's usual values; the received copies (WCSL) start at the column's 0.
  static documents::DocumentKind orderWindow();
  // The query twin's: the same orders with the class shown as "[" + number + "]" + name.
  static documents::DocumentKind queryWindow();
  // The orders the order picker offers: those not yet complete, by number.
  static QString pickerStatement();
  // The columns of an order list (window, twin and picker): field and title.
  static QList<QPair<QString, QString>> listColumns();
  // Gives `rows` the computed column TypeName: the class's name by TypeId from `names`.
  static void addClassName(platform::BatchTable& rows, std::shared_ptr<const BookClassNames> names);
};

}  // namespace books
