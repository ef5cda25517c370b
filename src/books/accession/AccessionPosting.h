#pragma once

#include "documents/VoucherPosting.h"

namespace books {

// 登帐 of an accession voucher adds its copies to the book archive (TSDA): a barcode not in it
// yet becomes a new book from the voucher's description; for one already there the posting
// asks whether the copies go to it. The order the voucher names follows its received
// copies (1 while copies are outstanding, else 2). 反登帐 takes the copies and the order's
// received copies back; the book stays.
class AccessionPosting : public documents::VoucherPosting {
 public:
  QString quantityColumn() const override { return QStringLiteral("RKSL"); }
  std::optional<QString> refusePosting(const documents::DocumentList& list, int row) override;
  std::optional<QString> questionBeforePosting(const documents::DocumentList& list, int row) override;
  QList<documents::PostingStatement> postingStatements(const documents::DocumentList& list, int row,
                                                       int quantity) override;
  std::optional<QString> refuseUnposting(const documents::DocumentList& list, int row) override;
  QList<documents::PostingStatement> unpostingStatements(const documents::DocumentList& list, int row,
                                                         int quantity) override;

  static QString addToExistingQuestion();

 private:
  QList<documents::PostingStatement> newBookStatements(const documents::DocumentList& list, int row,
                                                       int quantity) const;
  static documents::PostingStatement orderStatement(const documents::DocumentList& list, int row,
                                                    int quantity, bool posting);

  // What the look-up before the posting found: the statements add to the book or create it.
  bool bookExists_ = false;
};

}  // namespace books
