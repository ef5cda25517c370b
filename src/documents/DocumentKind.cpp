/*
 * Holds the state rules of the two families: the state captions indexed by number, which states
 * may be edited, and the message shown when a delete is refused.
 */
#include "documents/DocumentKind.h"

namespace documents {

QStringList DocumentKind::stateCaptions() const {
  if (family == DocumentFamily::Order)
    return {QStringLiteral("未执行"), QStringLiteral("部分执行"), QStringLiteral("执行完成"),
            QStringLiteral("强行终止")};
  return {QStringLiteral("未登帐"), QStringLiteral("已登帐")};
}

bool DocumentKind::isEditable(int state) const {
  // For example, an order in state 1 (部分执行) is editable, one in state 2 is not; a voucher only in
  // 0.
  return family == DocumentFamily::Order ? state >= 0 && state < 2 : state == 0;
}

QString DocumentKind::deleteRefusal() const {
  return family == DocumentFamily::Order ? QStringLiteral("订单已执行，不可删除！")
                                         : QStringLiteral("单据已登帐，不可删除！");
}

}  // namespace documents
