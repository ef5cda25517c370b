#pragma once

#include <QList>
#include <QVariant>

#include "documents/ArchivePosting.h"
#include "platform/db/Database.h"

namespace periodicals {

// 登帐 of a binding voucher puts the bound volume into the periodical archive (QKDA) as a
// check-in puts an issue: a barcode not there yet becomes a new periodical from the voucher's
// description, for one already there the posting asks whether the copies go to it. Every
// issue bound then loses the volume's copies once for each issue row that lists it (an issue
// listed twice loses them twice; a row without an issue changes nothing), all in one statement. 反登帐 takes
// the volume's copies away again (the volume keeps its row) and gives every issue its copies back; it saves
// the voucher before it looks at its state.
//
// No issue is left fewer copies than it has on loan, nor the volume by a reversal. A voucher
// naming an issue deleted from the archive is not posted; its reversal skips that issue. The issue
// rows posted are those stored for the voucher when the posting's transaction runs: the rows
// another workstation changed meanwhile fail the posting rather than go unposted.
class BindingPosting : public documents::ArchivePosting {
 public:
  BindingPosting();

  bool savesBeforeStateTest() const override { return true; }

  static QString addToExistingQuestion();

 private:
  static documents::ArchivePostingKind bindingKind();
  // The ids of the issue rows stored for the voucher.
  static QVariantList storedIssueRows(const db::Database& database, const QVariant& voucher);
  static std::optional<QString> issueGone(const db::Database& database, const QVariant& voucher);
  static std::optional<QString> issueKeepingTooFew(const db::Database& database, const QVariant& voucher,
                                                   int quantity);
  // Each issue row's issue by `change` copies, then the check that the voucher's rows are still
  // those read here, their issues there and none below its loans.
  static QList<documents::PostingStatement> issueStatements(const db::Database& database,
                                                            const QVariant& voucher, int change);
};

}  // namespace periodicals
