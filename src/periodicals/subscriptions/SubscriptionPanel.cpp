/*
 * Lays out the subscription editors as two boxes handed to DocumentPanel: order facts above,
 * periodical facts below. Each field pairs a label with its column and, where one is given, an
 * editor kind. The choices map passed in holds drop-down items under the same column names as the
 * Choice fields. The CBSMC picker editor is looked up after the base builds the boxes, so the
 * windows can connect its button.
 */
#include "periodicals/subscriptions/SubscriptionPanel.h"

namespace periodicals {

namespace {

using Kind = documents::PanelField::Kind;

documents::PanelBox subscriptionBox() {
  return {.title = QStringLiteral("订单信息"),
          .fields = {{QStringLiteral("订单编号"), QStringLiteral("DGBH")},
                     {QStringLiteral("订购日期"), QStringLiteral("DGRQ"), Kind::Date},
                     {QStringLiteral("经办人员"), QStringLiteral("DGRY")},
                     {QStringLiteral("发行单位"), QStringLiteral("LXRM")},
                     {QStringLiteral("联系方式"), QStringLiteral("LXFS")},
                     {QStringLiteral("订购数量"), QStringLiteral("DGSL")},
                     {QStringLiteral("订购期限"), QStringLiteral("DGQX")}},
          .perRow = 3};
}

documents::PanelBox periodicalBox() {
  // No perRow is set here, so this box uses PanelBox's default.
  return {.title = QStringLiteral("期刊信息"),
          .fields = {{QStringLiteral("期刊名称"), QStringLiteral("Name")},
                     {QStringLiteral("期刊分类"), QStringLiteral("TypeName"), Kind::Choice},
                     {QStringLiteral("ISSN"), QStringLiteral("ISSN")},
                     {QStringLiteral("统一刊号"), QStringLiteral("TYKH")},
                     {QStringLiteral("邮发代号"), QStringLiteral("YFDH")},
                     {QStringLiteral("出版社名"), QStringLiteral("CBSMC"), Kind::Picker},
                     {QStringLiteral("出版周期"), QStringLiteral("CBZQ"), Kind::Choice},
                     {QStringLiteral("页数"), QStringLiteral("QKYS")},
                     {QStringLiteral("开本"), QStringLiteral("QKKB"), Kind::Choice},
                     {QStringLiteral("语种"), QStringLiteral("QKYZ"), Kind::Choice},
                     {QStringLiteral("附件"), QStringLiteral("QKFJ"), Kind::Choice},
                     {QStringLiteral("装订"), QStringLiteral("QKZD"), Kind::Choice},
                     {QStringLiteral("印刷"), QStringLiteral("QKDJ"), Kind::Choice},
                     {QStringLiteral("期刊定价"), QStringLiteral("QKJG")},
                     {QStringLiteral("成本价格"), QStringLiteral("QKCB")}}};
}

}  // namespace

SubscriptionPanel::SubscriptionPanel(platform::CurrentRowEditors& editors,
                                     const QHash<QString, QStringList>& choices, QWidget* parent)
    : DocumentPanel(editors, {subscriptionBox(), periodicalBox()}, choices, parent),
      CBSMCDBButtonEdit(pickerOf(QStringLiteral("CBSMC"))) {}

}  // namespace periodicals
