/*
 * Configures the shared archive posting for check-in vouchers: the archive table QKDA, the columns
 * a new periodical takes from the voucher, the question asked when the barcode already exists, the
 * message for a reversal whose periodical is missing, and a follow-up statement that sets the
 * state of the voucher's subscription.
 */
#include "periodicals/checkin/CheckinPosting.h"

#include "documents/DocumentList.h"

namespace periodicals {

namespace {

using documents::ArchiveColumn;
using Value = ArchiveColumn::Value;

// The follow-up for one voucher row: only when posting, and only when DDBH is not blank after
// trimming, it sets that subscription's State to 1. A reversal, or a blank DDBH, adds no
// statement.
QList<documents::PostingStatement> subscriptionStatement(const documents::DocumentList& list, int row, int,
                                                         bool posting) {
  const QString subscription = list.value(row, QStringLiteral("DDBH")).toString().trimmed();
  if (!posting || subscription.isEmpty()) return {};
  // A subscription that is gone is no failure.
  return {{QStringLiteral("UPDATE QKDG SET State=1 WHERE DGBH=?"), {subscription}, false}};
}

documents::ArchivePostingKind checkinKind() {
  return {.archiveTable = QStringLiteral("QKDA"),
          .newRowColumns = CheckinPosting::newIssueColumns(),
          .addToExistingQuestion = CheckinPosting::addToExistingQuestion(),
          .archiveRowMissing = QStringLiteral("该期刊不存在，不可反登帐！"),
          .followUp = subscriptionStatement};
}

}  // namespace

CheckinPosting::CheckinPosting() : ArchivePosting(checkinKind()) {}

// Columns without a Value kind take ArchiveColumn's default kind; CBRQ and RKRQ go in as dates,
// QKYS as an integer, and both prices as numbers.
QList<documents::ArchiveColumn> CheckinPosting::newIssueColumns() {
  return {{QStringLiteral("Code")},
          {QStringLiteral("BarCode")},
          {QStringLiteral("TypeName")},
          {QStringLiteral("TYKH")},
          {QStringLiteral("YFDH")},
          {QStringLiteral("ISSN")},
          {QStringLiteral("Name")},
          {QStringLiteral("QKND")},
          {QStringLiteral("QKQH")},
          {QStringLiteral("QKZQH")},
          {QStringLiteral("CBSMC")},
          {QStringLiteral("CBRQ"), Value::Date},
          {QStringLiteral("QKYS"), Value::Integer},
          {QStringLiteral("QKKB")},
          {QStringLiteral("QKYZ")},
          {QStringLiteral("QKZD")},
          {QStringLiteral("QKFJ")},
          {QStringLiteral("QKDJ")},
          {QStringLiteral("CFWZ")},
          {QStringLiteral("QKJG"), Value::Number},
          {QStringLiteral("QKCB"), Value::Number},
          {QStringLiteral("RKRQ"), Value::Date}};
}

QString CheckinPosting::addToExistingQuestion() {
  return QStringLiteral("该条形码的期刊已经存在，是否将入库数量增加到原有期刊的库存数量上？");
}

}  // namespace periodicals
