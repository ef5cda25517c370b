#pragma once

#include "documents/VoucherPosting.h"

namespace books {

// 登帐 of a withdrawal voucher takes its copies out of the book it names (TSDA.KCZL); the book
// stays even with no copy left. It never leaves fewer copies than are on loan. 反登帐 puts
// the copies back.
class WithdrawalPosting : public documents::VoucherPosting {
 public:
  QString quantityColumn() const override { return QStringLiteral("ZXSL"); }
  std::optional<QString> refusePosting(const documents::DocumentList& list, int row) override;
  QList<documents::PostingStatement> postingStatements(const documents::DocumentList& list, int row,
                                                       int quantity) override;
  std::optional<QString> refuseUnposting(const documents::DocumentList& list, int row) override;
  QList<documents::PostingStatement> unpostingStatements(const documents::DocumentList& list, int row,
                                                         int quantity) override;
};

}  // namespace books
