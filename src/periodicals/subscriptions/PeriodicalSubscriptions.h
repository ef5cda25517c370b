#pragma once

#include <QList>
#include <QPair>

#include "documents/DocumentKind.h"

namespace periodicals {

// Periodical subscriptions (QKDG) as their windows list them. A subscription records no
// received copies: a check-in posted against it only sets it to 部分执行.
class PeriodicalSubscriptions {
 public:
  // The subscription window's (and its query twin's) documents: 添加 draws from the series
  // "QKDG" and fills the description's usual values.
  static documents::DocumentKind subscriptionWindow();
  // The subscriptions the picker offers: those not yet complete, by number.
  static QString pickerStatement();
  // The columns of a subscription list (window, twin and picker): field and title.
  static QList<QPair<QString, QString>> listColumns();
  // The column whose title does not sort.
  static QString unsortedColumn() { return QStringLiteral("DGQX"); }
};

}  // namespace periodicals
