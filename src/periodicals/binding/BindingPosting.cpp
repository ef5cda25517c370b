#include "periodicals/binding/BindingPosting.h"

#include <QHash>
#include <QStringList>

#include "common/NumberRoutines.h"
#include "documents/DocumentList.h"
#include "platform/db/Query.h"

namespace periodicals {

namespace {

using db::Query;
using documents::PostingStatement;

QVariant barcodeOf(const documents::DocumentList& list, int row) {
  return list.value(row, QStringLiteral("BarCode"));
}

QVariant voucherOf(const documents::DocumentList& list, int row) {
  return list.value(row, QStringLiteral("Id"));
}

int volumeRows(const db::Database& database, const QVariant& barcode) {
  return Query(database, QStringLiteral("SELECT count(*) FROM QKDA WHERE BarCode=?"))
      .add(barcode)
      .scalar()
      .toInt();
}

bool volumeWouldKeepFewerThanOnLoan(const db::Database& database, const QVariant& barcode, int quantity) {
  return Query(database, QStringLiteral("SELECT count(*) FROM QKDA WHERE BarCode=? "
                                        "AND COALESCE(KCZL,0)-?<COALESCE(JYSL,0)"))
             .add(barcode)
             .add(quantity)
             .scalar()
             .toInt() > 0;
}

QVariant asItIs(const QVariant& value) {
  return value;
}

QVariant integerOrZero(const QVariant& value) {
  const QString text = value.toString();
  return common::IsIntegerText(text) ? text.trimmed().toInt() : 0;
}

QVariant numberOrZero(const QVariant& value) {
  return common::FloatTextValue(value.toString());
}

QVariant dateOrNull(const QVariant& value) {
  const QDate date = value.toDate();
  return date.isValid() ? QVariant(date) : QVariant();
}

// The columns a new volume takes from the voucher, and how (its cycle is not carried); the
// counters and the state take their defaults.
QList<std::pair<const char*, QVariant (*)(const QVariant&)>> newVolumeColumns() {
  return {{"Code", asItIs}, {"BarCode", asItIs},    {"TypeName", asItIs},    {"TYKH", asItIs},
          {"YFDH", asItIs}, {"ISSN", asItIs},       {"Name", asItIs},        {"QKND", asItIs},
          {"QKQH", asItIs}, {"CBSMC", asItIs},      {"QKYS", integerOrZero}, {"QKKB", asItIs},
          {"QKYZ", asItIs}, {"QKZD", asItIs},       {"QKFJ", asItIs},        {"QKDJ", asItIs},
          {"CFWZ", asItIs}, {"QKJG", numberOrZero}, {"QKCB", numberOrZero},  {"RKRQ", dateOrNull}};
}

QString placeholders(qsizetype count) {
  return QStringList(count, QStringLiteral("?")).join(u',');
}

}  // namespace

QString BindingPosting::addToExistingQuestion() {
  return QStringLiteral("该条形码的期刊已经存在，是否将入库数量增加到原有期刊的库存数量上？");
}

std::optional<QString> BindingPosting::refusePosting(const documents::DocumentList& list, int row) {
  if (row < 0 || barcodeOf(list, row).toString().isEmpty()) return QStringLiteral("没有设定条码，不可登帐！");
  const int quantity = list.quantityOf(row, quantityColumn());
  if (quantity < 0) return QStringLiteral("注销数量不能为负数，不可登帐！");
  if (std::optional<QString> refusal = issueKeepingTooFew(list.database(), voucherOf(list, row), quantity))
    return refusal;
  volumeExists_ = volumeRows(list.database(), barcodeOf(list, row)) > 0;
  return std::nullopt;
}

// The first issue, in the voucher's order, that would keep fewer copies than it has on loan,
// named by its code (its barcode when it has none).
std::optional<QString> BindingPosting::issueKeepingTooFew(const db::Database& database,
                                                          const QVariant& voucher, int quantity) {
  Query query(database,
              QStringLiteral("SELECT q.Id, q.Code, q.BarCode, COALESCE(q.KCZL,0), COALESCE(q.JYSL,0) "
                             "FROM GKHDMX m, QKDA q WHERE q.Id=m.Qkid AND m.DJID=? ORDER BY m.Id"));
  query.add(voucher).exec();
  QHash<qlonglong, int> left;
  while (query.next()) {
    const qlonglong issue = query.value(0).toLongLong();
    const int copies = left.value(issue, query.value(3).toInt()) - quantity;
    left.insert(issue, copies);
    if (copies >= query.value(4).toInt()) continue;
    const QString code = query.value(1).toString();
    return QStringLiteral("%1：注销数量超过在库数量，不可登帐！")
        .arg(code.isEmpty() ? query.value(2).toString() : code);
  }
  return std::nullopt;
}

std::optional<QString> BindingPosting::questionBeforePosting(const documents::DocumentList&, int) {
  if (volumeExists_) return addToExistingQuestion();
  return std::nullopt;
}

QList<PostingStatement> BindingPosting::postingStatements(const documents::DocumentList& list, int row,
                                                          int quantity) {
  QList<PostingStatement> statements;
  if (volumeExists_)
    // Every periodical of the barcode; one gone meanwhile fails the posting.
    statements.append({QStringLiteral("UPDATE QKDA SET KCZL=COALESCE(KCZL,0)+? WHERE BarCode=?"),
                       {quantity, barcodeOf(list, row)}});
  else
    statements.append(newVolumeStatements(list, row, quantity));
  statements.append(issueStatements(list.database(), voucherOf(list, row), -quantity));
  return statements;
}

QList<PostingStatement> BindingPosting::newVolumeStatements(const documents::DocumentList& list, int row,
                                                            int quantity) {
  const QVariant barcode = barcodeOf(list, row);
  QList<PostingStatement> statements;
  // Another workstation posting the same new barcode waits here until it has committed (the
  // write lock of a SQLite transaction does the same), so the check below sees its periodical.
  if (list.database().isPostgres())
    statements.append(
        {QStringLiteral("SELECT 1 FROM (SELECT pg_advisory_xact_lock(hashtext('QKDA:'||?))) AS l"),
         {barcode},
         false});
  QStringList columns;
  QVariantList values;
  for (const auto& [column, conversion] : newVolumeColumns()) {
    columns.append(QLatin1String(column));
    values.append(conversion(list.value(row, QLatin1String(column))));
  }
  columns.append(QStringLiteral("KCZL"));
  values.append(quantity);
  statements.append({QStringLiteral("INSERT INTO QKDA (%1) VALUES (%2)")
                         .arg(columns.join(u','), placeholders(columns.size())),
                     values});
  // Changes no row, and so fails the posting, when the barcode is no longer new: another
  // workstation made the periodical between the look-up and this transaction.
  statements.append(
      {QStringLiteral(
           "UPDATE QKDA SET KCZL=KCZL WHERE BarCode=? AND (SELECT count(*) FROM QKDA WHERE BarCode=?)=1"),
       {barcode, barcode}});
  return statements;
}

QList<BindingPosting::IssueRow> BindingPosting::storedIssueRows(const db::Database& database,
                                                                const QVariant& voucher) {
  Query query(database, QStringLiteral("SELECT Id, Qkid FROM GKHDMX WHERE DJID=? ORDER BY Id"));
  query.add(voucher).exec();
  QList<IssueRow> rows;
  while (query.next())
    rows.append({query.value(0), query.value(1).isNull() ? -1 : query.value(1).toLongLong()});
  return rows;
}

QList<PostingStatement> BindingPosting::issueStatements(const db::Database& database, const QVariant& voucher,
                                                        int change) {
  // Each row's issue as stored when the statement runs. Taking copies never leaves an issue
  // fewer than it has on loan: a loan meanwhile fails the posting, as does an issue gone.
  const bool taking = change < 0;
  const QString text = QStringLiteral(
                           "UPDATE QKDA SET KCZL=COALESCE(KCZL,0)+? WHERE Id=(SELECT Qkid FROM GKHDMX WHERE "
                           "Id=? AND DJID=?)") +
                       (taking ? QStringLiteral(" AND COALESCE(KCZL,0)+?>=COALESCE(JYSL,0)") : QString());
  const QList<IssueRow> rows = storedIssueRows(database, voucher);
  QList<PostingStatement> statements;
  QVariantList rowIds;
  for (const IssueRow& row : rows) {
    QVariantList values{change, row.rowId, voucher};
    if (taking) values.append(change);
    statements.append({text, values, row.issue != -1});
    rowIds.append(row.rowId);
  }
  // The voucher's rows are still those read above: none added or taken away by another
  // workstation since (a change of a row's issue is followed by the statements themselves).
  QString unchanged = QStringLiteral(
      "UPDATE GKHD SET State=State WHERE Id=? AND "
      "(SELECT count(*) FROM GKHDMX WHERE DJID=?)=?");
  QVariantList values{voucher, voucher, rows.size()};
  if (!rows.isEmpty()) {
    unchanged += QStringLiteral(" AND (SELECT count(*) FROM GKHDMX WHERE DJID=? AND Id IN (%1))=?")
                     .arg(placeholders(rows.size()));
    values << voucher << rowIds << rows.size();
  }
  statements.append({unchanged, values});
  return statements;
}

std::optional<QString> BindingPosting::refuseUnposting(const documents::DocumentList& list, int row) {
  const QVariant barcode = barcodeOf(list, row);
  if (volumeRows(list.database(), barcode) == 0) return QStringLiteral("该期刊不存在，不可反登帐！");
  if (volumeWouldKeepFewerThanOnLoan(list.database(), barcode, list.quantityOf(row, quantityColumn())))
    return QStringLiteral("库存数量将少于借出数量，不可反登帐！");
  return std::nullopt;
}

QList<PostingStatement> BindingPosting::unpostingStatements(const documents::DocumentList& list, int row,
                                                            int quantity) {
  const QVariant barcode = barcodeOf(list, row);
  // All periodicals of the barcode or none: a loan meanwhile that leaves one with fewer copies
  // than on loan fails the reversal, as does the volume gone.
  QList<PostingStatement> statements{
      {QStringLiteral("UPDATE QKDA SET KCZL=COALESCE(KCZL,0)-? WHERE BarCode=? "
                      "AND COALESCE(KCZL,0)-?>=COALESCE(JYSL,0) "
                      "AND NOT EXISTS (SELECT 1 FROM QKDA b WHERE b.BarCode=? "
                      "AND COALESCE(b.KCZL,0)-?<COALESCE(b.JYSL,0))"),
       {quantity, barcode, quantity, barcode, quantity}}};
  statements.append(issueStatements(list.database(), voucherOf(list, row), quantity));
  return statements;
}

}  // namespace periodicals
