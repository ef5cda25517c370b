/*
 * Describes binding vouchers to the document framework: the voucher window's kind on table GKHD,
 * the two ways its issue rows in GKHDMX are read, the titles of the list and issue grids, and the
 * drop-down items of the volume's description. The voucher list and the issue rows read with it
 * share one condition, so the rows loaded with the list belong to the vouchers listed. choices()
 * reads the database and lets any db::DbError reach its caller.
 */
#include "periodicals/binding/BindingVouchers.h"

#include "archivetools/register/PickLists.h"
#include "periodicals/subscriptions/PeriodicalDescription.h"
#include "platform/db/Query.h"

namespace periodicals {

namespace {

// Vouchers in state 0 are always listed; vouchers whose state is above 0 only when RKRQ lies
// between :minDate and :maxDate, both ends included.
const QString listCondition = QStringLiteral("State=0 OR (State>0 AND RKRQ>=:minDate AND RKRQ<=:maxDate)");

}  // namespace

documents::DocumentKind BindingVouchers::bindingWindow() {
  documents::DocumentKind kind;
  kind.family = documents::DocumentFamily::Voucher;
  kind.colours = documents::StateColours::VouchersGreenOpen;
  kind.table = QStringLiteral("GKHD");
  kind.keyDrawn = true;
  kind.numberColumn = QStringLiteral("DJBH");
  kind.dateColumn = QStringLiteral("RKRQ");
  kind.operatorColumn = QStringLiteral("JSRM");
  kind.series = QStringLiteral("GKHD");
  kind.listStatement = QStringLiteral("SELECT * FROM GKHD WHERE %1 ORDER BY DJBH").arg(listCondition);
  kind.dateColumns = {QStringLiteral("RKRQ")};
  // A new voucher starts with format, language, binding and printing filled in; the attachment and
  // cycle fields are given no default here.
  kind.defaults = {{QStringLiteral("QKKB"), QStringLiteral("16开")},
                   {QStringLiteral("QKYZ"), QStringLiteral("中文")},
                   {QStringLiteral("QKZD"), QStringLiteral("平装")},
                   {QStringLiteral("QKDJ"), QStringLiteral("黑白")}};
  return kind;
}

// The subquery repeats listCondition, so this statement uses the same :minDate and :maxDate
// placeholders as the list statement.
documents::DetailKind BindingVouchers::boundIssues() {
  // Only the rows of the listed vouchers: those of every other voucher are never shown.
  return {.reading = documents::DetailKind::Reading::WithTheList,
          .table = QStringLiteral("GKHDMX"),
          .documentColumn = QStringLiteral("DJID"),
          .statement = QStringLiteral("SELECT * FROM GKHDMX WHERE DJID IN (SELECT Id FROM GKHD WHERE %1) "
                                      "ORDER BY Id")
                           .arg(listCondition)};
}

documents::DetailKind BindingVouchers::issuesShown() {
  // The join with QKDA is an inner join: a row whose Qkid is -1 or names a periodical deleted from
  // QKDA has no match and drops out. :id is the current voucher's id.
  return {.reading = documents::DetailKind::Reading::PerDocument,
          .table = QStringLiteral("GKHDMX"),
          .documentColumn = QStringLiteral("DJID"),
          .statement = QStringLiteral(
              "SELECT a.*, b.Code AS QKCode, b.BarCode AS QKBarCode, b.Name AS QKName, b.QKND, b.QKQH "
              "FROM GKHDMX a, QKDA b WHERE a.Qkid=b.Id AND a.DJID=:id ORDER BY a.Id")};
}

QList<QPair<QString, QString>> BindingVouchers::listColumns() {
  return {{QStringLiteral("DJBH"), QStringLiteral("单据编号")},
          {QStringLiteral("Name"), QStringLiteral("期刊名称")},
          {QStringLiteral("QKND"), QStringLiteral("年度")},
          {QStringLiteral("QKQH"), QStringLiteral("期号")},
          {QStringLiteral("RKSL"), QStringLiteral("合刊数量")},
          {QStringLiteral("RKRQ"), QStringLiteral("合刊日期")},
          {QStringLiteral("JSRM"), QStringLiteral("经手人")}};
}

QList<QPair<QString, QString>> BindingVouchers::issueColumns() {
  return {{QStringLiteral("QKBarCode"), QStringLiteral("期刊条码")},
          {QStringLiteral("QKCode"), QStringLiteral("期刊编号")},
          {QStringLiteral("QKName"), QStringLiteral("期刊名称")},
          {QStringLiteral("QKND"), QStringLiteral("年度")},
          {QStringLiteral("QKQH"), QStringLiteral("期号")}};
}

// The same fields as issueColumns(); only the titles of year and issue number differ.
QList<QPair<QString, QString>> BindingVouchers::issueColumnsShown() {
  return {{QStringLiteral("QKBarCode"), QStringLiteral("期刊条码")},
          {QStringLiteral("QKCode"), QStringLiteral("期刊编号")},
          {QStringLiteral("QKName"), QStringLiteral("期刊名称")},
          {QStringLiteral("QKND"), QStringLiteral("期刊年度")},
          {QStringLiteral("QKQH"), QStringLiteral("期刊期号")}};
}

QHash<QString, QStringList> BindingVouchers::choices(const db::Database& database) {
  QHash<QString, QStringList> choices;
  choices.insert(QStringLiteral("TypeName"), periodicalClassTexts(database));
  choices.insert(QStringLiteral("CFWZ"), archivetools::bookCaseNames(database));
  // Each drop-down field is paired with the number passed to basicCodeNames() as its group.
  const QList<QPair<QString, int>> basicCodes = {{QStringLiteral("QKKB"), 0}, {QStringLiteral("QKDJ"), 1},
                                                 {QStringLiteral("QKYZ"), 2}, {QStringLiteral("QKZD"), 4},
                                                 {QStringLiteral("QKFJ"), 5}, {QStringLiteral("CBZQ"), 6}};
  for (const auto& [field, group] : basicCodes)
    choices.insert(field, archivetools::basicCodeNames(database, group));
  return choices;
}

}  // namespace periodicals
