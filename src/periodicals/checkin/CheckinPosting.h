#pragma once

#include "documents/ArchivePosting.h"

namespace periodicals {

// 登帐 of a check-in voucher puts its issue into the periodical archive (QKDA): a new barcode
// becomes a new periodical from the voucher's description (without its publication cycle), an
// existing one takes the copies after the question. The subscription the voucher names goes
// to 部分执行 whatever its state, terminated included; 反登帐 takes the copies back and leaves
// the subscription as it is.
class CheckinPosting : public documents::ArchivePosting {
 public:
  CheckinPosting();

  static QString addToExistingQuestion();
  // The columns a new issue takes from the voucher.
  static QList<documents::ArchiveColumn> newIssueColumns();
};

}  // namespace periodicals
