#pragma once

#include "documents/VoucherPosting.h"
#include "documents/withdrawal/WithdrawalKind.h"
#include "platform/db/Database.h"

namespace documents {

// 登帐 of a withdrawal voucher takes its copies out of the archive row it names (KCZL); the row
// stays even with no copy left. It never takes a negative number of copies nor leaves fewer
// copies than are on loan. 反登帐 puts the copies back.
class WithdrawalPosting : public VoucherPosting {
 public:
  explicit WithdrawalPosting(WithdrawalKind kind) : kind_(std::move(kind)) {}

  QString quantityColumn() const override { return QStringLiteral("ZXSL"); }
  QStringList columnsPostedFrom() const override { return {quantityColumn(), kind_.itemColumn}; }
  std::optional<QString> refusePosting(const DocumentList& list, int row) override;
  QList<PostingStatement> postingStatements(const DocumentList& list, int row, int quantity) override;
  std::optional<QString> refuseUnposting(const DocumentList& list, int row) override;
  QList<PostingStatement> unpostingStatements(const DocumentList& list, int row, int quantity) override;

 private:
  QVariant itemOf(const DocumentList& list, int row) const;
  bool itemExists(const db::Database& database, const QVariant& itemId) const;
  bool wouldKeepFewerThanOnLoan(const db::Database& database, const QVariant& itemId, int quantity) const;

  WithdrawalKind kind_;
};

}  // namespace documents
