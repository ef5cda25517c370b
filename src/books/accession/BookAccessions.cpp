/*
 * Builds the two accession window descriptions from one shared DocumentKind; they differ in their
 * list statement and in the accession window's starting values. It also gives the list columns and
 * the mapping from a chosen order to voucher fields. Both list statements keep open vouchers
 * (State 0) whatever their date, and show posted ones only inside the :minDate to :maxDate range.
 */
#include "books/accession/BookAccessions.h"

#include "books/BasicCodes.h"

#include <algorithm>

namespace books {

namespace {

// Everything but the list statement is shared, including RKRQ and CBRQ marked as date columns for
// both windows.
documents::DocumentKind accessions(const QString& listStatement) {
  documents::DocumentKind kind;
  kind.family = documents::DocumentFamily::Voucher;
  kind.colours = documents::StateColours::VouchersPlainOpen;
  kind.table = QStringLiteral("TSRK");
  kind.numberColumn = QStringLiteral("DJBH");
  kind.dateColumn = QStringLiteral("RKRQ");
  kind.operatorColumn = QStringLiteral("JSRM");
  kind.series = QStringLiteral("TSRK");
  kind.listStatement = listStatement;
  kind.dateColumns = {QStringLiteral("RKRQ"), QStringLiteral("CBRQ")};
  return kind;
}

// Used for the id, page, price and cost fields, so an order's null becomes 0 rather than empty.
QVariant numberOrZero(const QVariant& value) {
  return value.isNull() ? QVariant(0) : value;
}

}  // namespace

documents::DocumentKind BookAccessions::accessionWindow() {
  documents::DocumentKind kind = accessions(
      QStringLiteral("SELECT * FROM TSRK WHERE State=0 OR (State>0 AND RKRQ>=:minDate AND RKRQ<=:maxDate) "
                     "ORDER BY DJBH"));
  // Only the accession window gets these starting values; the query window's kind has none.
  kind.defaults = newBookDescription();
  return kind;
}

documents::DocumentKind BookAccessions::queryWindow() {
  // A missing class leaves the text empty: a null part makes the whole concatenation null.
  return accessions(
      QStringLiteral("SELECT a.*, '['||b.Code||']'||b.Name AS TypeName "
                     "FROM TSRK a LEFT JOIN BookTypeDetail b ON a.TypeId=b.Id "
                     "WHERE a.State=0 OR (a.State>0 AND a.RKRQ>=:minDate AND a.RKRQ<=:maxDate) "
                     "ORDER BY a.DJBH"));
}

QList<QPair<QString, QString>> BookAccessions::listColumns() {
  return {{QStringLiteral("DJBH"), QStringLiteral("单据编号")},
          {QStringLiteral("Name"), QStringLiteral("图书名称")},
          {QStringLiteral("RKSL"), QStringLiteral("入库数量")},
          {QStringLiteral("RKRQ"), QStringLiteral("验收日期")},
          {QStringLiteral("JSRM"), QStringLiteral("经手人")}};
}

QVariantHash BookAccessions::fromOrder(const OrderValue& order) {
  // The order's DGBH becomes the voucher's DDBH and its LXRM becomes the supplier GYCS; the fields
  // in the loops below keep their names.
  QVariantHash values = {{QStringLiteral("DDBH"), order(QStringLiteral("DGBH"))},
                         {QStringLiteral("GYCS"), order(QStringLiteral("LXRM"))},
                         {QStringLiteral("LXFS"), order(QStringLiteral("LXFS"))},
                         {QStringLiteral("CBRQ"), order(QStringLiteral("CBRQ"))}};
  for (const char* field : {"Code", "BarCode", "TypeCode", "ISBN", "Name", "YWMC", "ZZMC", "YZMC", "CBSMC",
                            "TSKB", "TSBC", "TSYZ", "TSZD", "TSFJ", "TSDJ", "TSZY"})
    values.insert(QLatin1String(field), order(QLatin1String(field)));
  for (const char* field : {"TypeId", "TSYS", "TSJG", "TSCB"})
    values.insert(QLatin1String(field), numberOrZero(order(QLatin1String(field))));
  // Example: DGSL 10 and WCSL 4 give RKSL 6, while WCSL 12 gives -2, clamped to 0. A null count
  // reads as 0.
  const int outstanding = order(QStringLiteral("DGSL")).toInt() - order(QStringLiteral("WCSL")).toInt();
  values.insert(QStringLiteral("RKSL"), std::max(outstanding, 0));
  return values;
}

}  // namespace books
