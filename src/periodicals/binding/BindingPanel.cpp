/*
 * Describes the binding window's list and its two edit panels. The voucher panel has 24 fields,
 * three to a row. The issue-row panel has five fields. Query use turns every voucher field into
 * plain text and keeps the labels and their order.
 */
#include "periodicals/binding/BindingPanel.h"

#include "documents/DocumentLook.h"
#include "periodicals/binding/BindingVouchers.h"

namespace periodicals {

namespace {

using Kind = documents::PanelField::Kind;

// Label, field and, where it is not the default, kind of each voucher editor, in panel order. The
// 24 fields fill eight rows of three.
QList<documents::PanelField> voucherFields() {
  return {{QStringLiteral("单据编号"), QStringLiteral("DJBH")},
          {QStringLiteral("合订日期"), QStringLiteral("RKRQ"), Kind::Date},
          {QStringLiteral("经手人员"), QStringLiteral("JSRM")},
          {QStringLiteral("合订数量"), QStringLiteral("RKSL")},
          {QStringLiteral("条型编码"), QStringLiteral("BarCode")},
          {QStringLiteral("期刊编号"), QStringLiteral("Code")},
          {QStringLiteral("期刊名称"), QStringLiteral("Name")},
          {QStringLiteral("年度"), QStringLiteral("QKND")},
          {QStringLiteral("期号"), QStringLiteral("QKQH")},
          {QStringLiteral("存放位置"), QStringLiteral("CFWZ"), Kind::Choice},
          {QStringLiteral("期刊分类"), QStringLiteral("TypeName"), Kind::Choice},
          {QStringLiteral("出版社名"), QStringLiteral("CBSMC"), Kind::Picker},
          {QStringLiteral("ISSN"), QStringLiteral("ISSN")},
          {QStringLiteral("出版周期"), QStringLiteral("CBZQ"), Kind::Choice},
          {QStringLiteral("统一刊号"), QStringLiteral("TYKH")},
          {QStringLiteral("邮发代号"), QStringLiteral("YFDH")},
          {QStringLiteral("成本价格"), QStringLiteral("QKCB")},
          {QStringLiteral("页数"), QStringLiteral("QKYS")},
          {QStringLiteral("印刷"), QStringLiteral("QKDJ"), Kind::Choice},
          {QStringLiteral("附件"), QStringLiteral("QKFJ"), Kind::Choice},
          {QStringLiteral("期刊定价"), QStringLiteral("QKJG")},
          {QStringLiteral("开本"), QStringLiteral("QKKB"), Kind::Choice},
          {QStringLiteral("语种"), QStringLiteral("QKYZ"), Kind::Choice},
          {QStringLiteral("装订"), QStringLiteral("QKZD"), Kind::Choice}};
}

}  // namespace

documents::DocumentWindowLook bindingLook(const QString& objectName, const QString& caption) {
  // The lists keep the names they have always had (QKHDADOQuery), whatever their table.
  documents::DocumentWindowLook look =
      documents::documentLook(objectName, caption, QStringLiteral("QKHD"), BindingVouchers::listColumns());
  // The first two list columns stay in view while scrolling.
  look.frozenColumns = 2;
  return look;
}

// Keeps the pairs' order, and sets nothing of GridColumn but field and title.
QList<platform::GridColumn> gridColumns(const QList<QPair<QString, QString>>& columns) {
  QList<platform::GridColumn> grid;
  for (const auto& [field, title] : columns)
    grid.append(platform::GridColumn{.field = field, .title = title});
  return grid;
}

documents::DocumentPanel* bindingPanel(platform::CurrentRowEditors& editors,
                                       const QHash<QString, QStringList>& choices, BindingPanelUse use,
                                       QWidget* parent) {
  QList<documents::PanelField> fields = voucherFields();
  // In query use the Choice, Picker and Date editors all become Text, so the query twin offers no
  // drop-down, picker or date editor.
  if (use == BindingPanelUse::Query)
    for (documents::PanelField& field : fields) field.kind = Kind::Text;
  // The panel is one box, 合刊信息. The choices reach only Choice editors, and query use has none of
  // those.
  return new documents::DocumentPanel(
      editors, {{.title = QStringLiteral("合刊信息"), .fields = fields, .perRow = 3}}, choices, parent);
}

documents::DocumentPanel* issuePanel(platform::CurrentRowEditors& editors, QWidget* parent) {
  // The name is PickerOnly, while code, barcode, year and issue number are Shown. Five fields at
  // three per row make two rows.
  const documents::PanelBox box{
      .fields = {{QStringLiteral("期刊编号"), QStringLiteral("QKCode"), Kind::Shown},
                 {QStringLiteral("条型编码"), QStringLiteral("QKBarCode"), Kind::Shown},
                 {QStringLiteral("期刊名称"), QStringLiteral("QKName"), Kind::PickerOnly},
                 {QStringLiteral("期刊年度"), QStringLiteral("QKND"), Kind::Shown},
                 {QStringLiteral("期刊期号"), QStringLiteral("QKQH"), Kind::Shown}},
      .perRow = 3};
  // There are no Choice fields here, so an empty choices map is passed.
  return new documents::DocumentPanel(editors, {box}, {}, parent);
}

}  // namespace periodicals
