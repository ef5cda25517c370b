/*
 * Builds the editor panel of a withdrawal voucher. It has one box of eight fields, two to a row,
 * where the book name comes from a picker, barcode and code are only shown, and ZXRQ is a date.
 */
#include "books/withdrawal/WithdrawalPanel.h"

namespace books {

documents::DocumentPanel* withdrawalPanel(platform::CurrentRowEditors& editors, QWidget* parent) {
  using Kind = documents::PanelField::Kind;
  const documents::PanelBox box{
      .title = QStringLiteral("注销单信息"),
      .fields = {{QStringLiteral("单据编号"), QStringLiteral("DJBH")},
                 {QStringLiteral("图书名称"), QStringLiteral("TSName"), Kind::PickerOnly},
                 {QStringLiteral("条型编码"), QStringLiteral("TsBarCode"), Kind::Shown},
                 {QStringLiteral("图书编号"), QStringLiteral("TsCode"), Kind::Shown},
                 {QStringLiteral("注销数量"), QStringLiteral("ZXSL")},
                 {QStringLiteral("注销日期"), QStringLiteral("ZXRQ"), Kind::Date},
                 {QStringLiteral("经办人员"), QStringLiteral("JSRM")},
                 {QStringLiteral("注销原因"), QStringLiteral("ZXYY")}},
      .perRow = 2};
  // Only one box is given and the choices are empty, so no field offers drop-down items.
  return new documents::DocumentPanel(editors, {box}, {}, parent);
}

}  // namespace books
