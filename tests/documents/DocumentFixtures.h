#pragma once

#include <QDate>
#include <QString>

#include "documents/DetailList.h"
#include "documents/DocumentKind.h"
#include "documents/VoucherPosting.h"
#include "platform/db/Database.h"

// Small descriptions of documents, as a book or periodical window gives its own, and the rows
// they are tried on.
namespace documentstest {

// Orders over TSDG: the shape every order window has.
documents::DocumentKind orders();
// Accession-like vouchers (TSRK): the shape every voucher window has.
documents::DocumentKind stockVouchers();

// Posting adds the voucher's quantity (RKSL) to the copies of the book of its barcode; a
// voucher without a barcode is refused with "没有设定条码，不可登帐！".
class CopiesPosting : public documents::VoucherPosting {
 public:
  QString quantityColumn() const override { return QStringLiteral("RKSL"); }
  std::optional<QString> refusePosting(const documents::DocumentList& list, int row) override;
  QList<documents::PostingStatement> postingStatements(const documents::DocumentList& list, int row,
                                                       int quantity) override;
  std::optional<QString> refuseUnposting(const documents::DocumentList&, int) override {
    return std::nullopt;
  }
  QList<documents::PostingStatement> unpostingStatements(const documents::DocumentList& list, int row,
                                                         int quantity) override;
};

// Binding vouchers (GKHD), keyed by ids drawn at 添加, and the issues bound into each
// (GKHDMX): with the list, editable; or per voucher, joined to the periodicals (QKDA) as a
// twin shows them.
documents::DocumentKind boundVolumes();
documents::DetailKind boundIssues();
documents::DetailKind boundIssuesShown();
void addVolume(const db::Database& database, int id, const QString& number, const QDate& date);
// A periodical issue; returns its id.
int addIssue(const db::Database& database, const QString& barcode);
void bindIssue(const db::Database& database, int volume, int issue);
int rowsIn(const db::Database& database, const QString& table);

void addBook(const db::Database& database, const QString& barcode, int copies);
void addVoucher(const db::Database& database, const QString& number, const QString& barcode, int quantity,
                int state, const QDate& date);
int copiesOf(const db::Database& database, const QString& barcode);
int voucherState(const db::Database& database, const QString& number);

}  // namespace documentstest
