/*
 * Describes check-in vouchers (QKRK) to the document framework: one kind for the check-in window
 * and its query window, differing only in state colours; the titles of the list's columns; and the
 * values a new voucher takes from a chosen subscription.
 */
#include "periodicals/checkin/PeriodicalCheckins.h"

#include "periodicals/subscriptions/PeriodicalDescription.h"

namespace periodicals {

namespace {

// Open vouchers (state 0) are always listed, others only when RKRQ falls between :minDate and
// :maxDate. Both RKRQ and CBRQ are date columns, and a new voucher starts from
// newPeriodicalDescription().
documents::DocumentKind checkins(documents::StateColours colours) {
  documents::DocumentKind kind;
  kind.family = documents::DocumentFamily::Voucher;
  kind.colours = colours;
  kind.table = QStringLiteral("QKRK");
  kind.numberColumn = QStringLiteral("DJBH");
  kind.dateColumn = QStringLiteral("RKRQ");
  kind.operatorColumn = QStringLiteral("JSRM");
  kind.series = QStringLiteral("QKRK");
  kind.listStatement = QStringLiteral(
      "SELECT * FROM QKRK WHERE State=0 OR (State>0 AND RKRQ>=:minDate AND RKRQ<=:maxDate) ORDER BY DJBH");
  kind.dateColumns = {QStringLiteral("RKRQ"), QStringLiteral("CBRQ")};
  kind.defaults = newPeriodicalDescription();
  return kind;
}

// A null value or an empty text becomes 0; any other value passes through unchanged, even text
// that is not a number. Example: "" gives 0, while "12.5" stays "12.5".
QVariant numberOrZero(const QVariant& value) {
  return value.isNull() || value.toString().isEmpty() ? QVariant(0) : value;
}

}  // namespace

documents::DocumentKind PeriodicalCheckins::checkinWindow() {
  return checkins(documents::StateColours::VouchersPlainOpen);
}

documents::DocumentKind PeriodicalCheckins::queryWindow() {
  return checkins(documents::StateColours::VouchersGreenOpen);
}

QList<QPair<QString, QString>> PeriodicalCheckins::listColumns() {
  return {{QStringLiteral("DJBH"), QStringLiteral("单据编号")},
          {QStringLiteral("Name"), QStringLiteral("期刊名称")},
          {QStringLiteral("QKND"), QStringLiteral("年度")},
          {QStringLiteral("QKQH"), QStringLiteral("期号")},
          {QStringLiteral("QKZQH"), QStringLiteral("总期号")},
          {QStringLiteral("RKSL"), QStringLiteral("入库数量")},
          {QStringLiteral("RKRQ"), QStringLiteral("登到日期")},
          {QStringLiteral("JSRM"), QStringLiteral("验收人员")},
          {QStringLiteral("CBZQ"), QStringLiteral("出版周期")},
          {QStringLiteral("YFDH"), QStringLiteral("邮发代码")},
          {QStringLiteral("TYKH"), QStringLiteral("统一刊号")},
          {QStringLiteral("CBSMC"), QStringLiteral("出版社")}};
}

// The subscription's DGBH becomes the voucher's DDBH, LXRM its GYCS and DGSL its RKSL; LXFS and
// the description fields keep their names. Only QKYS, QKJG and QKCB pass through numberOrZero(),
// so those three never arrive blank.
QVariantHash PeriodicalCheckins::fromSubscription(const SubscriptionValue& subscription) {
  QVariantHash values = {{QStringLiteral("DDBH"), subscription(QStringLiteral("DGBH"))},
                         {QStringLiteral("GYCS"), subscription(QStringLiteral("LXRM"))},
                         {QStringLiteral("LXFS"), subscription(QStringLiteral("LXFS"))},
                         {QStringLiteral("RKSL"), subscription(QStringLiteral("DGSL"))}};
  for (const char* field :
       {"TypeName", "ISSN", "Name", "TYKH", "YFDH", "CBSMC", "CBZQ", "QKKB", "QKYZ", "QKZD", "QKFJ", "QKDJ"})
    values.insert(QLatin1String(field), subscription(QLatin1String(field)));
  for (const char* field : {"QKYS", "QKJG", "QKCB"})
    values.insert(QLatin1String(field), numberOrZero(subscription(QLatin1String(field))));
  return values;
}

}  // namespace periodicals
