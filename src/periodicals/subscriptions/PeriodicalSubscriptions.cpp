/*
 * Describes subscription documents for the generic document window and picker. It gives the QKDG
 * table with its number, date and operator columns, the numbering series, the list query, the date
 * columns and the new-document defaults. It also gives the picker's own query and the list columns
 * shared by window, twin and picker.
 */
#include "periodicals/subscriptions/PeriodicalSubscriptions.h"

#include "periodicals/subscriptions/PeriodicalDescription.h"

namespace periodicals {

documents::DocumentKind PeriodicalSubscriptions::subscriptionWindow() {
  documents::DocumentKind kind;
  kind.family = documents::DocumentFamily::Order;
  kind.colours = documents::StateColours::Orders;
  kind.table = QStringLiteral("QKDG");
  kind.numberColumn = QStringLiteral("DGBH");
  kind.dateColumn = QStringLiteral("DGRQ");
  kind.operatorColumn = QStringLiteral("DGRY");
  kind.series = QStringLiteral("QKDG");
  // Subscriptions with State below 2 are always listed. Those at State 2 or above are listed only
  // when DGRQ lies between :minDate and :maxDate, bounds included. For example, a State 3 order
  // dated inside the range shows, and one dated outside it does not.
  kind.listStatement = QStringLiteral(
      "SELECT * FROM QKDG WHERE State<2 OR (State>=2 AND DGRQ>=:minDate AND DGRQ<=:maxDate) ORDER BY DGBH");
  kind.dateColumns = {QStringLiteral("DGRQ")};
  kind.defaults = newPeriodicalDescription();
  return kind;
}

QString PeriodicalSubscriptions::pickerStatement() {
  // The picker drops the date condition and offers only states below 2, whatever their date.
  return QStringLiteral("SELECT * FROM QKDG WHERE State<2 ORDER BY DGBH");
}

QList<QPair<QString, QString>> PeriodicalSubscriptions::listColumns() {
  return {{QStringLiteral("DGBH"), QStringLiteral("订单编号")},
          {QStringLiteral("Name"), QStringLiteral("期刊名称")},
          {QStringLiteral("YFDH"), QStringLiteral("邮发代号")},
          {QStringLiteral("TYKH"), QStringLiteral("统一刊号")},
          {QStringLiteral("CBZQ"), QStringLiteral("出版周期")},
          {QStringLiteral("DGQX"), QStringLiteral("订购期限")},
          {QStringLiteral("DGSL"), QStringLiteral("订购数量")},
          {QStringLiteral("DGRQ"), QStringLiteral("订购日期")},
          {QStringLiteral("DGRY"), QStringLiteral("订购人")},
          {QStringLiteral("LXRM"), QStringLiteral("发行单位")},
          {QStringLiteral("LXFS"), QStringLiteral("联系方式")}};
}

}  // namespace periodicals
