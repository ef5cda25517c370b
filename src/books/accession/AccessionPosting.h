#pragma once

#include <functional>

#include "books/documents/VoucherPosting.h"

namespace books {

// 登帐 of an accession voucher adds its copies to the book archive (TSDA): a barcode not in it
// yet becomes a new book from the voucher's description; for one already there the operator
// is asked whether the copies go to it. The order the voucher names follows its received
// copies (1 while copies are outstanding, else 2). 反登帐 takes the copies and the order's
// received copies back; the book stays.
class AccessionPosting : public VoucherPosting {
 public:
  // Asks whether the copies go to the book already in the archive; false stops silently.
  using AddToExistingQuestion = std::function<bool(const QString& question)>;
  explicit AccessionPosting(AddToExistingQuestion addToExisting);

  QString quantityColumn() const override { return QStringLiteral("RKSL"); }
  std::optional<QString> refusePosting(const DocumentList& list, int row) override;
  QList<PostingStatement> postingStatements(const DocumentList& list, int row, int quantity) override;
  std::optional<QString> refuseUnposting(const DocumentList& list, int row) override;
  QList<PostingStatement> unpostingStatements(const DocumentList& list, int row, int quantity) override;

  static QString addToExistingQuestion();

 private:
  QList<PostingStatement> newBookStatements(const DocumentList& list, int row, int quantity) const;
  static PostingStatement orderStatement(const DocumentList& list, int row, int quantity, bool posting);

  AddToExistingQuestion addToExisting_;
  // What the look-up before the posting found: the statements add to the book or create it.
  bool bookExists_ = false;
};

}  // namespace books
