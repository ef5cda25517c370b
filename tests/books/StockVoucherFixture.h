#pragma once

#include <QDate>
#include <QString>

#include "books/documents/DocumentKind.h"
#include "books/documents/VoucherPosting.h"
#include "platform/db/Database.h"

namespace bookstest {

// Accession-like vouchers (TSRK): the shape every voucher window has.
books::DocumentKind stockVouchers();

// Posting adds the voucher's quantity (RKSL) to the copies of the book of its barcode; a
// voucher without a barcode is refused with "没有设定条码，不可登帐！".
class CopiesPosting : public books::VoucherPosting {
 public:
  QString quantityColumn() const override { return QStringLiteral("RKSL"); }
  std::optional<QString> refusePosting(const books::DocumentList& list, int row) override;
  QList<books::PostingStatement> postingStatements(const books::DocumentList& list, int row,
                                                   int quantity) override;
  std::optional<QString> refuseUnposting(const books::DocumentList&, int) override { return std::nullopt; }
  QList<books::PostingStatement> unpostingStatements(const books::DocumentList& list, int row,
                                                     int quantity) override;
};

void addBook(const db::Database& database, const QString& barcode, int copies);
void addVoucher(const db::Database& database, const QString& number, const QString& barcode, int quantity,
                int state, const QDate& date);
int copiesOf(const db::Database& database, const QString& barcode);
int voucherState(const db::Database& database, const QString& number);

}  // namespace bookstest
