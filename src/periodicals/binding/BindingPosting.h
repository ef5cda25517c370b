#pragma once

#include <QList>
#include <QVariant>

#include "documents/VoucherPosting.h"
#include "platform/db/Database.h"

namespace periodicals {

// 登帐 of a binding voucher puts the bound volume into the periodical archive (QKDA): a barcode
// not there yet becomes a new periodical from the voucher's description, for one already there
// the posting asks whether the copies go to it. Every issue bound then loses the volume's
// copies, one issue row at a time (an issue listed twice loses them twice; a row without an
// issue changes nothing). 反登帐 takes the volume's copies away again (the volume keeps its row)
// and gives every issue its copies back; it saves the voucher before it looks at its state.
//
// No issue is left fewer copies than it has on loan, nor the volume by a reversal. The issue
// rows posted are those stored for the voucher when the posting's transaction runs: the rows
// another workstation changed meanwhile fail the posting rather than go unposted.
class BindingPosting : public documents::VoucherPosting {
 public:
  QString quantityColumn() const override { return QStringLiteral("RKSL"); }
  QStringList columnsPostedFrom() const override { return {quantityColumn(), QStringLiteral("BarCode")}; }
  std::optional<QString> refusePosting(const documents::DocumentList& list, int row) override;
  std::optional<QString> questionBeforePosting(const documents::DocumentList& list, int row) override;
  QList<documents::PostingStatement> postingStatements(const documents::DocumentList& list, int row,
                                                       int quantity) override;
  std::optional<QString> refuseUnposting(const documents::DocumentList& list, int row) override;
  QList<documents::PostingStatement> unpostingStatements(const documents::DocumentList& list, int row,
                                                         int quantity) override;
  bool savesBeforeStateTest() const override { return true; }

  static QString addToExistingQuestion();

 private:
  struct IssueRow {
    QVariant rowId;
    qlonglong issue = -1;
  };
  static QList<IssueRow> storedIssueRows(const db::Database& database, const QVariant& voucher);
  static std::optional<QString> issueKeepingTooFew(const db::Database& database, const QVariant& voucher,
                                                   int quantity);
  static QList<documents::PostingStatement> newVolumeStatements(const documents::DocumentList& list, int row,
                                                                int quantity);
  // Each issue row's issue by `change` copies, then the check that the voucher's rows are still
  // those read here.
  static QList<documents::PostingStatement> issueStatements(const db::Database& database,
                                                            const QVariant& voucher, int change);

  // What the look-up before the posting found: the statements add to the volume or create it.
  bool volumeExists_ = false;
};

}  // namespace periodicals
