/*
 * Builds the shared look of both subscription windows in one call, so the editing and query
 * windows keep the same series, columns and unsorted DGQX column.
 */
#include "periodicals/subscriptions/SubscriptionLook.h"

#include "documents/DocumentLook.h"
#include "periodicals/subscriptions/PeriodicalSubscriptions.h"

namespace periodicals {

documents::DocumentWindowLook subscriptionLook(const QString& objectName, const QString& caption) {
  return documents::documentLook(objectName, caption, QStringLiteral("QKDG"),
                                 PeriodicalSubscriptions::listColumns(), 2,
                                 PeriodicalSubscriptions::unsortedColumn());
}

}  // namespace periodicals
