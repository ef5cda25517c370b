#include "periodicals/binding/BindingPosting.h"

#include <QHash>
#include <QStringList>

#include "documents/DocumentList.h"
#include "periodicals/checkin/CheckinPosting.h"
#include "platform/db/Query.h"

namespace periodicals {

namespace {

using db::Query;
using documents::PostingStatement;

QVariant voucherOf(const documents::DocumentList& list, int row) {
  return list.value(row, QStringLiteral("Id"));
}

// A check-in's columns without the total issue number and the publication date.
QList<documents::ArchiveColumn> volumeColumns() {
  QList<documents::ArchiveColumn> columns = CheckinPosting::newIssueColumns();
  columns.removeIf([](const documents::ArchiveColumn& column) {
    return column.name == QLatin1String("QKZQH") || column.name == QLatin1String("CBRQ");
  });
  return columns;
}

QString placeholders(qsizetype count) {
  return QStringList(count, QStringLiteral("?")).join(u',');
}

}  // namespace

BindingPosting::BindingPosting() : ArchivePosting(bindingKind()) {}

QString BindingPosting::addToExistingQuestion() {
  return CheckinPosting::addToExistingQuestion();
}

// The volume as a check-in's issue (without its total issue number and publication date); the
// bound issues are checked before and changed after it.
documents::ArchivePostingKind BindingPosting::bindingKind() {
  return {.archiveTable = QStringLiteral("QKDA"),
          .newRowColumns = volumeColumns(),
          .addToExistingQuestion = addToExistingQuestion(),
          .archiveRowMissing = QStringLiteral("该期刊不存在，不可反登帐！"),
          .negativeQuantity = QStringLiteral("注销数量不能为负数，不可登帐！"),
          .ownCheck = [](const documents::DocumentList& list, int row) -> std::optional<QString> {
            if (std::optional<QString> gone = issueGone(list.database(), voucherOf(list, row))) return gone;
            return issueKeepingTooFew(list.database(), voucherOf(list, row),
                                      list.quantityOf(row, QStringLiteral("RKSL")));
          },
          .followUp =
              [](const documents::DocumentList& list, int row, int quantity, bool posting) {
                return issueStatements(list.database(), voucherOf(list, row), posting ? -quantity : quantity);
              },
          .otherArchiveRows =
              [](const documents::DocumentList& list, int row) {
                return documents::ArchiveRows{QStringLiteral("Id IN (SELECT Qkid FROM GKHDMX WHERE DJID=?)"),
                                              {voucherOf(list, row)}};
              }};
}

// The first issue row, in the voucher's order, naming an issue no longer in the archive. The row
// keeps only the issue's id, so it is named by its place.
std::optional<QString> BindingPosting::issueGone(const db::Database& database, const QVariant& voucher) {
  Query query(database, QStringLiteral("SELECT m.Qkid, q.Id FROM GKHDMX m LEFT JOIN QKDA q ON q.Id=m.Qkid "
                                       "WHERE m.DJID=? ORDER BY m.Id"));
  query.add(voucher).exec();
  for (int place = 1; query.next(); ++place) {
    const QVariant issue = query.value(0);
    if (!issue.isNull() && issue.toLongLong() != -1 && query.value(1).isNull())
      return QStringLiteral("第%1行：该期刊不存在，不可登帐！").arg(place);
  }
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

QVariantList BindingPosting::storedIssueRows(const db::Database& database, const QVariant& voucher) {
  Query query(database, QStringLiteral("SELECT Id FROM GKHDMX WHERE DJID=? ORDER BY Id"));
  query.add(voucher).exec();
  QVariantList rows;
  while (query.next()) rows.append(query.value(0));
  return rows;
}

QList<PostingStatement> BindingPosting::issueStatements(const db::Database& database, const QVariant& voucher,
                                                        int change) {
  // Every issue in one statement, by the copies times the rows that list it, each row's issue
  // as stored when the statement runs (the posting has locked them all by then).
  QList<PostingStatement> statements{
      {QStringLiteral(
           "UPDATE QKDA SET KCZL=COALESCE(KCZL,0)+?*(SELECT count(*) FROM GKHDMX m "
           "WHERE m.DJID=? AND m.Qkid=QKDA.Id) WHERE Id IN (SELECT Qkid FROM GKHDMX WHERE DJID=?)"),
       {change, voucher, voucher},
       false}};
  // Then the voucher's rows are still those read here: none added or taken away by another
  // workstation since. A posting's rows all name an issue still there (or none), and taking
  // copies left no issue fewer than it has on loan: a loan meanwhile fails the posting, as does
  // an issue gone. A reversal skips an issue gone: the rest is given back all the same.
  const QVariantList rows = storedIssueRows(database, voucher);
  QString unchanged = QStringLiteral(
      "UPDATE GKHD SET State=State WHERE Id=? AND "
      "(SELECT count(*) FROM GKHDMX WHERE DJID=?)=?");
  QVariantList values{voucher, voucher, rows.size()};
  if (change < 0) {
    unchanged += QStringLiteral(
        " AND NOT EXISTS (SELECT 1 FROM GKHDMX m WHERE m.DJID=? AND m.Qkid<>-1 AND "
        "NOT EXISTS (SELECT 1 FROM QKDA q WHERE q.Id=m.Qkid))"
        " AND NOT EXISTS (SELECT 1 FROM QKDA q WHERE q.Id IN (SELECT Qkid FROM GKHDMX WHERE DJID=?) "
        "AND COALESCE(q.KCZL,0)<COALESCE(q.JYSL,0))");
    values << voucher << voucher;
  }
  if (!rows.isEmpty()) {
    unchanged += QStringLiteral(" AND (SELECT count(*) FROM GKHDMX WHERE DJID=? AND Id IN (%1))=?")
                     .arg(placeholders(rows.size()));
    values << voucher << rows << rows.size();
  }
  statements.append({unchanged, values});
  return statements;
}

}  // namespace periodicals
