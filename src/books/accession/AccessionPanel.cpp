/*
 * Describes the accession voucher panel as two boxes of labelled fields and hands them to
 * BookDocumentPanel, which builds the editors. Each field is bound to a voucher column and given
 * an editor kind, and the choice fields draw their items from `choices` by column. The constructor
 * then looks up the three picker editors by column, so the window can connect their ellipsis
 * buttons.
 */
#include "books/accession/AccessionPanel.h"

namespace books {

namespace {

using Kind = documents::PanelField::Kind;

// Voucher head fields, laid out three to a row. DDBH is PickerOnly, so the order number comes only
// through its ellipsis.
documents::PanelBox voucherBox() {
  return {.title = QStringLiteral("入库单信息"),
          .fields = {{QStringLiteral("单据编号"), QStringLiteral("DJBH")},
                     {QStringLiteral("验收日期"), QStringLiteral("RKRQ"), Kind::Date},
                     {QStringLiteral("经办人员"), QStringLiteral("JSRM")},
                     {QStringLiteral("订单编号"), QStringLiteral("DDBH"), Kind::PickerOnly},
                     {QStringLiteral("入库数量"), QStringLiteral("RKSL")},
                     {QStringLiteral("供应厂商"), QStringLiteral("GYCS")},
                     {QStringLiteral("联系方式"), QStringLiteral("LXFS")}},
          .perRow = 3};
}

// Book description fields. No perRow is given, so this box keeps PanelBox's default layout.
// TypeName is PickerOnly and CBSMC is a plain Picker. The six Choice fields, CFWZ included, take
// their items from `choices`.
documents::PanelBox bookBox() {
  return {.title = QStringLiteral("图书信息"),
          .fields = {{QStringLiteral("图书编号"), QStringLiteral("Code")},
                     {QStringLiteral("图书名称"), QStringLiteral("Name")},
                     {QStringLiteral("版次"), QStringLiteral("TSBC")},
                     {QStringLiteral("出版日期"), QStringLiteral("CBRQ"), Kind::Date},
                     {QStringLiteral("图书定价"), QStringLiteral("TSJG")},
                     {QStringLiteral("成本价格"), QStringLiteral("TSCB")},
                     {QStringLiteral("图书分类"), QStringLiteral("TypeName"), Kind::PickerOnly},
                     {QStringLiteral("条型编码"), QStringLiteral("BarCode")},
                     {QStringLiteral("图书作者"), QStringLiteral("ZZMC")},
                     {QStringLiteral("出版社名"), QStringLiteral("CBSMC"), Kind::Picker},
                     {QStringLiteral("页数"), QStringLiteral("TSYS")},
                     {QStringLiteral("开本"), QStringLiteral("TSKB"), Kind::Choice},
                     {QStringLiteral("语种"), QStringLiteral("TSYZ"), Kind::Choice},
                     {QStringLiteral("附件"), QStringLiteral("TSFJ"), Kind::Choice},
                     {QStringLiteral("装订"), QStringLiteral("TSZD"), Kind::Choice},
                     {QStringLiteral("印刷"), QStringLiteral("TSDJ"), Kind::Choice},
                     {QStringLiteral("ISBN"), QStringLiteral("ISBN")},
                     {QStringLiteral("原文名称"), QStringLiteral("YWMC")},
                     {QStringLiteral("图书译者"), QStringLiteral("YZMC")},
                     {QStringLiteral("馆藏位置"), QStringLiteral("CFWZ"), Kind::Choice}}};
}

}  // namespace

// The base class is built first, so pickerOf can find the editors the boxes created. The three
// members keep those editors for the window to connect.
AccessionPanel::AccessionPanel(platform::CurrentRowEditors& editors,
                               const QHash<QString, QStringList>& choices, QWidget* parent)
    : BookDocumentPanel(editors, voucherBox(), bookBox(), choices, parent),
      DDBHDBButtonEdit(pickerOf(QStringLiteral("DDBH"))),
      TypeNameDBButtonEdit(pickerOf(QStringLiteral("TypeName"))),
      CBSMCDBButtonEdit(pickerOf(QStringLiteral("CBSMC"))) {}

}  // namespace books
