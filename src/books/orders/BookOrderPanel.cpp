/*
 * Describes the two editor boxes of a book order and hands them to the shared book document panel,
 * which builds the editors bound to the current order. The order box lays out its six fields three
 * to a row. The book box leaves perRow unset. Once the base is built, the constructor fetches the
 * pickers of TypeName and CBSMC, so a window can connect to their buttons.
 */
#include "books/orders/BookOrderPanel.h"

namespace books {

namespace {

using Kind = documents::PanelField::Kind;

// Fields given without a Kind are plain text editors; DGRQ alone is edited as a date.
documents::PanelBox orderBox() {
  return {.title = QStringLiteral("订单信息"),
          .fields = {{QStringLiteral("订单编号"), QStringLiteral("DGBH")},
                     {QStringLiteral("订购日期"), QStringLiteral("DGRQ"), Kind::Date},
                     {QStringLiteral("经办人员"), QStringLiteral("DGRY")},
                     {QStringLiteral("供应厂商"), QStringLiteral("LXRM")},
                     {QStringLiteral("订购数量"), QStringLiteral("DGSL")},
                     {QStringLiteral("联系方式"), QStringLiteral("LXFS")}},
          .perRow = 3};
}

// The Choice fields take their items from the choices map given to the constructor. TypeName and
// CBSMC are the only picker fields, and TypeName is filled through its picker alone.
documents::PanelBox bookBox() {
  return {.title = QStringLiteral("图书信息"),
          .fields = {{QStringLiteral("图书名称"), QStringLiteral("Name")},
                     {QStringLiteral("图书分类"), QStringLiteral("TypeName"), Kind::PickerOnly},
                     {QStringLiteral("图书编号"), QStringLiteral("Code")},
                     {QStringLiteral("条型编码"), QStringLiteral("BarCode")},
                     {QStringLiteral("作者"), QStringLiteral("ZZMC")},
                     {QStringLiteral("ISBN"), QStringLiteral("ISBN")},
                     {QStringLiteral("译者"), QStringLiteral("YZMC")},
                     {QStringLiteral("出版社名"), QStringLiteral("CBSMC"), Kind::Picker},
                     {QStringLiteral("版次"), QStringLiteral("TSBC")},
                     {QStringLiteral("原文名称"), QStringLiteral("YWMC")},
                     {QStringLiteral("出版日期"), QStringLiteral("CBRQ"), Kind::Date},
                     {QStringLiteral("页数"), QStringLiteral("TSYS")},
                     {QStringLiteral("开本"), QStringLiteral("TSKB"), Kind::Choice},
                     {QStringLiteral("图书定价"), QStringLiteral("TSJG")},
                     {QStringLiteral("印刷"), QStringLiteral("TSDJ"), Kind::Choice},
                     {QStringLiteral("语种"), QStringLiteral("TSYZ"), Kind::Choice},
                     {QStringLiteral("成本价格"), QStringLiteral("TSCB")},
                     {QStringLiteral("装订"), QStringLiteral("TSZD"), Kind::Choice},
                     {QStringLiteral("附件"), QStringLiteral("TSFJ"), Kind::Choice}}};
}

}  // namespace

// Members are initialised after the base class, so pickerOf can already find the editors built
// from bookBox. The names passed here must match the field names in bookBox.
BookOrderPanel::BookOrderPanel(platform::CurrentRowEditors& editors,
                               const QHash<QString, QStringList>& choices, QWidget* parent)
    : BookDocumentPanel(editors, orderBox(), bookBox(), choices, parent),
      TypeNameDBButtonEdit(pickerOf(QStringLiteral("TypeName"))),
      CBSMCDBButtonEdit(pickerOf(QStringLiteral("CBSMC"))) {}

}  // namespace books
