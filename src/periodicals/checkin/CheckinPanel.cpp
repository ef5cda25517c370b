/*
 * Lays out the check-in voucher's editors as two titled boxes of fields and keeps the two editors
 * that open pickers. Each field pairs a title with a column of the voucher. A field given no kind
 * is a plain editor; Date gives a date editor, Choice a drop-down filled from `choices`, Picker an
 * editor with an ellipsis button, and PickerOnly one whose value comes only through that button.
 */
#include "periodicals/checkin/CheckinPanel.h"

namespace periodicals {

namespace {

using Kind = documents::PanelField::Kind;

// The voucher's own fields, laid out three to a row; DDBH, the subscription number, is the only
// PickerOnly field.
documents::PanelBox voucherBox() {
  return {.title = QStringLiteral("订单信息"),
          .fields = {{QStringLiteral("单据编号"), QStringLiteral("DJBH")},
                     {QStringLiteral("登到日期"), QStringLiteral("RKRQ"), Kind::Date},
                     {QStringLiteral("验收人员"), QStringLiteral("JSRM")},
                     {QStringLiteral("发行单位"), QStringLiteral("GYCS")},
                     {QStringLiteral("联系方式"), QStringLiteral("LXFS")},
                     {QStringLiteral("入库数量"), QStringLiteral("RKSL")},
                     {QStringLiteral("订单编号"), QStringLiteral("DDBH"), Kind::PickerOnly}},
          .perRow = 3};
}

// TypeName, CBZQ, QKKB, QKYZ, QKFJ, QKZD, QKDJ and CFWZ are drop-downs fed by `choices`; CBSMC
// opens the publisher picker. No perRow is set, so this box keeps DocumentPanel's default layout.
documents::PanelBox periodicalBox() {
  return {.title = QStringLiteral("期刊信息"),
          .fields = {{QStringLiteral("期刊名称"), QStringLiteral("Name")},
                     {QStringLiteral("期刊分类"), QStringLiteral("TypeName"), Kind::Choice},
                     {QStringLiteral("ISSN"), QStringLiteral("ISSN")},
                     {QStringLiteral("统一刊号"), QStringLiteral("TYKH")},
                     {QStringLiteral("邮发代号"), QStringLiteral("YFDH")},
                     {QStringLiteral("出版社名"), QStringLiteral("CBSMC"), Kind::Picker},
                     {QStringLiteral("出版周期"), QStringLiteral("CBZQ"), Kind::Choice},
                     {QStringLiteral("开本"), QStringLiteral("QKKB"), Kind::Choice},
                     {QStringLiteral("语种"), QStringLiteral("QKYZ"), Kind::Choice},
                     {QStringLiteral("附件"), QStringLiteral("QKFJ"), Kind::Choice},
                     {QStringLiteral("装订"), QStringLiteral("QKZD"), Kind::Choice},
                     {QStringLiteral("印刷"), QStringLiteral("QKDJ"), Kind::Choice},
                     {QStringLiteral("页数"), QStringLiteral("QKYS")},
                     {QStringLiteral("期刊定价"), QStringLiteral("QKJG")},
                     {QStringLiteral("成本价格"), QStringLiteral("QKCB")},
                     {QStringLiteral("期刊编号"), QStringLiteral("Code")},
                     {QStringLiteral("条型编码"), QStringLiteral("BarCode")},
                     {QStringLiteral("存放位置"), QStringLiteral("CFWZ"), Kind::Choice},
                     {QStringLiteral("期刊年度"), QStringLiteral("QKND")},
                     {QStringLiteral("期刊期号"), QStringLiteral("QKQH")},
                     {QStringLiteral("总期号"), QStringLiteral("QKZQH")},
                     {QStringLiteral("出版日期"), QStringLiteral("CBRQ"), Kind::Date}}};
}

}  // namespace

// The base constructor builds both boxes before the member initialisers run, so pickerOf() finds
// the DDBH and CBSMC editors already made.
CheckinPanel::CheckinPanel(platform::CurrentRowEditors& editors, const QHash<QString, QStringList>& choices,
                           QWidget* parent)
    : DocumentPanel(editors, {voucherBox(), periodicalBox()}, choices, parent),
      DDBHDBButtonEdit(pickerOf(QStringLiteral("DDBH"))),
      CBSMCDBButtonEdit(pickerOf(QStringLiteral("CBSMC"))) {}

}  // namespace periodicals
