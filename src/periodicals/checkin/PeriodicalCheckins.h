#pragma once

#include <QList>
#include <QPair>
#include <QVariantHash>
#include <functional>

#include "documents/DocumentKind.h"

namespace periodicals {

// Periodical check-in vouchers (QKRK, one issue each) as their windows list them.
class PeriodicalCheckins {
 public:
  // The check-in window's vouchers: 添加 draws from the series "QKRK" and fills the
  // description's usual values.
  static documents::DocumentKind checkinWindow();
  // The query twin's: the same vouchers, open ones in green.
  static documents::DocumentKind queryWindow();
  // The columns of the voucher list: field and title.
  static QList<QPair<QString, QString>> listColumns();
  // The column whose title does not sort.
  static QString unsortedColumn() { return QStringLiteral("QKND"); }

  using SubscriptionValue = std::function<QVariant(const QString& field)>;
  // What a voucher takes from the subscription it is checked in against (field → value): its
  // number, issuing body and description, and the whole subscribed quantity (nothing records
  // what arrived already; empty stays empty). Empty numbers become 0. The issue's own fields
  // (code, barcode, year, issue, date, location) are typed per voucher.
  static QVariantHash fromSubscription(const SubscriptionValue& subscription);
};

}  // namespace periodicals
