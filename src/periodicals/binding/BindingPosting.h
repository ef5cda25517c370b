#pragma once

#include <QList>
#include <QVariant>

#include "documents/ArchivePosting.h"
#include "platform/db/Database.h"

namespace periodicals {

// 登帐 of a binding voucher puts the bound volume into the periodical archive (QKDA) as a
// check-in puts an issue: a barcode not there yet becomes a new periodical from the voucher's
// description, for one already there the posting asks whether the copies go to it. Every
// issue bound then loses the volume's copies, one issue row at a time (an issue listed twice
// loses them twice; a row without an issue changes nothing). 反登帐 takes the volume's copies
// away again (the volume keeps its row) and gives every issue its copies back; it saves the
// voucher before it looks at its state.
//
// No issue is left fewer copies than it has on loan, nor the volume by a reversal. The issue
// rows posted are those stored for the voucher when the posting's transaction runs: the rows
// another workstation changed meanwhile fail the posting rather than go unposted.
class BindingPosting : public documents::ArchivePosting {
 public:
  BindingPosting();

  bool savesBeforeStateTest() const override { return true; }

  static QString addToExistingQuestion();

 private:
  struct IssueRow {
    QVariant rowId;
    qlonglong issue = -1;
  };
  static documents::ArchivePostingKind bindingKind();
  static QList<IssueRow> storedIssueRows(const db::Database& database, const QVariant& voucher);
  static std::optional<QString> issueKeepingTooFew(const db::Database& database, const QVariant& voucher,
                                                   int quantity);
  // Each issue row's issue by `change` copies, then the check that the voucher's rows are still
  // those read here.
  static QList<documents::PostingStatement> issueStatements(const db::Database& database,
                                                            const QVariant& voucher, int change);
};

}  // namespace periodicals
