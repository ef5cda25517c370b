/*
 * Turns a withdrawal kind into the two DocumentKind descriptions its windows are built from: the
 * editing window's and its query twin's. Both list the same vouchers, ordered by number. It also
 * maps an archive column to the voucher field that shows it.
 */
#include "documents/withdrawal/WithdrawalKind.h"

#include <QStringList>

namespace documents {

namespace {

// Every open voucher and the posted ones of the period; `prefix` names the voucher table.
QString openOrOfThePeriod(const QString& prefix) {
  // State 0 is open. A state above 0 is posted, and such a voucher is listed only when its ZXRQ
  // lies between the :minDate and :maxDate parameters.
  return QStringLiteral("(%1State=0 OR (%1State>0 AND %1ZXRQ>=:minDate AND %1ZXRQ<=:maxDate))").arg(prefix);
}

}  // namespace

DocumentKind WithdrawalKind::windowKind() const {
  DocumentKind kind;
  kind.family = DocumentFamily::Voucher;
  kind.colours = colours;
  kind.table = voucherTable;
  kind.numberColumn = QStringLiteral("DJBH");
  kind.dateColumn = QStringLiteral("ZXRQ");
  kind.operatorColumn = QStringLiteral("JSRM");
  kind.series = voucherTable;
  kind.listStatement = QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY DJBH")
                           .arg(voucherTable, openOrOfThePeriod(QString()));
  kind.dateColumns = {QStringLiteral("ZXRQ")};
  // A new voucher starts with item -1, which names no archive row.
  kind.defaults = {{itemColumn, -1}};
  return kind;
}

DocumentKind WithdrawalKind::queryKind() const {
  DocumentKind kind = windowKind();
  kind.defaults.clear();
  QStringList shown;
  for (const WithdrawalItemField& item : itemFields)
    shown.append(QStringLiteral("b.%1 AS %2").arg(item.archiveColumn, item.field));
  // Joined: a voucher whose item left the archive, or that names none, is not listed.
  kind.listStatement = QStringLiteral("SELECT a.*, %1 FROM %2 a, %3 b WHERE a.%4=b.Id AND %5 ORDER BY a.DJBH")
                           .arg(shown.join(QStringLiteral(", ")), voucherTable, archiveTable, itemColumn,
                                openOrOfThePeriod(QStringLiteral("a.")));
  return kind;
}

QString WithdrawalKind::fieldShowing(const QString& archiveColumn) const {
  for (const WithdrawalItemField& item : itemFields)
    if (item.archiveColumn.compare(archiveColumn, Qt::CaseInsensitive) == 0) return item.field;
  return {};
}

}  // namespace documents
