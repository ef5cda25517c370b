#pragma once

#include <QList>
#include <QPair>
#include <QVariantHash>
#include <functional>

#include "documents/DocumentKind.h"

namespace books {

// Book accession vouchers (TSRK) as their windows list them.
class BookAccessions {
 public:
  // The accession window's vouchers: 添加 draws from the series "TSRK" and fills the book
  // description's usual values.
  static documents::DocumentKind accessionWindow();
  // The query twin's: the same vouchers with the class shown as "[" + number + "]" + name.
  static documents::DocumentKind queryWindow();
  // The columns of the voucher list: field and title.
  static QList<QPair<QString, QString>> listColumns();

  using OrderValue = std::function<QVariant(const QString& field)>;
  // What a voucher takes from the order it fulfils (field → value): the order's number,
  // supplier and book description, and the copies still outstanding as the quantity (none
  // when more arrived than ordered). Empty numbers become 0; an empty date stays empty.
  static QVariantHash fromOrder(const OrderValue& order);
};

}  // namespace books
