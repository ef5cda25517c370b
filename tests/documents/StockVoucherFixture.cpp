/*
 * Describes the order and stock-voucher tables and seeds and reads the TSRK vouchers and TSDA
 * books they act on. Each `add` binds the next `?` in order. `CopiesPosting` posts a voucher by
 * adding its quantity to the book's stock, and unposts with the quantity negated.
 */
#include "StockVoucherFixture.h"

#include "documents/DocumentList.h"
#include "platform/db/Query.h"

namespace documentstest {

using db::Query;

documents::DocumentKind orders() {
  documents::DocumentKind kind;
  kind.family = documents::DocumentFamily::Order;
  kind.colours = documents::StateColours::Orders;
  kind.table = QStringLiteral("TSDG");
  kind.numberColumn = QStringLiteral("DGBH");
  kind.dateColumn = QStringLiteral("DGRQ");
  kind.operatorColumn = QStringLiteral("DGRY");
  kind.series = QStringLiteral("TSDG");
  // Unfinished orders (State below 2) always show; later ones only inside the date window.
  kind.listStatement = QStringLiteral(
      "SELECT * FROM TSDG WHERE State<2 OR (State>=2 AND DGRQ>=:minDate AND DGRQ<=:maxDate) ORDER BY DGBH");
  kind.dateColumns = {QStringLiteral("DGRQ")};
  return kind;
}

documents::DocumentKind stockVouchers() {
  documents::DocumentKind kind;
  kind.family = documents::DocumentFamily::Voucher;
  kind.table = QStringLiteral("TSRK");
  kind.numberColumn = QStringLiteral("DJBH");
  kind.dateColumn = QStringLiteral("RKRQ");
  kind.operatorColumn = QStringLiteral("JSRM");
  kind.series = QStringLiteral("TSRK");
  // Vouchers at State 0 always show; posted ones only when RKRQ falls in the window.
  kind.listStatement = QStringLiteral(
      "SELECT * FROM TSRK WHERE State=0 OR (State>0 AND RKRQ>=:minDate AND RKRQ<=:maxDate) ORDER BY DJBH");
  kind.dateColumns = {QStringLiteral("RKRQ")};
  return kind;
}

std::optional<QString> CopiesPosting::refusePosting(const documents::DocumentList& list, int row) {
  // No current row (row below 0) or an empty barcode refuses the posting with a message.
  if (row < 0 || list.value(row, QStringLiteral("BarCode")).toString().isEmpty())
    return QStringLiteral("没有设定条码，不可登帐！");
  return std::nullopt;
}

QList<documents::PostingStatement> CopiesPosting::postingStatements(const documents::DocumentList& list,
                                                                    int row, int quantity) {
  // NULL stock counts as 0, so stock 5 plus quantity 3 becomes 8.
  return {{QStringLiteral("UPDATE TSDA SET KCZL=coalesce(KCZL,0)+? WHERE BarCode=?"),
           {quantity, list.value(row, QStringLiteral("BarCode"))}}};
}

QList<documents::PostingStatement> CopiesPosting::unpostingStatements(const documents::DocumentList& list,
                                                                      int row, int quantity) {
  // Unposting subtracts the same quantity, taking 8 back to 5.
  return postingStatements(list, row, -quantity);
}

void addBook(const db::Database& database, const QString& barcode, int copies) {
  Query(database, QStringLiteral("INSERT INTO TSDA (Code, BarCode, Name, KCZL) VALUES (?, ?, '图书', ?)"))
      .add(barcode)
      .add(barcode)
      .add(copies)
      .exec();
}

void addVoucher(const db::Database& database, const QString& number, const QString& barcode, int quantity,
                int state, const QDate& date) {
  // The operator name is fixed, and the state is given by the caller so a test can seed posted or
  // open vouchers.
  Query(database, QStringLiteral("INSERT INTO TSRK (DJBH, BarCode, RKSL, RKRQ, JSRM, State) "
                                 "VALUES (?, ?, ?, ?, '李四', ?)"))
      .add(number)
      .add(barcode)
      .add(quantity)
      .add(date)
      .add(state)
      .exec();
}

int copiesOf(const db::Database& database, const QString& barcode) {
  return Query(database, QStringLiteral("SELECT KCZL FROM TSDA WHERE BarCode=?"))
      .add(barcode)
      .scalar()
      .toInt();
}

int voucherState(const db::Database& database, const QString& number) {
  return Query(database, QStringLiteral("SELECT State FROM TSRK WHERE DJBH=?")).add(number).scalar().toInt();
}

}  // namespace documentstest
