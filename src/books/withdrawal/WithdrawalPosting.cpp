/*
 * Supplies the withdrawal voucher's checks and statements to the list's posting and reversal.
 * Posting refuses a voucher with no book, a book missing from TSDA, a negative quantity, or a
 * quantity that would leave fewer copies in stock (KCZL) than are on loan (JYSL). Otherwise it
 * subtracts the quantity from KCZL. Reversal only needs the book to exist, and it adds the
 * quantity back.
 */
#include "books/withdrawal/WithdrawalPosting.h"

#include "documents/DocumentList.h"
#include "platform/db/Query.h"

namespace books {

namespace {

using db::Query;

QVariant bookOf(const documents::DocumentList& list, int row) {
  return list.value(row, QStringLiteral("TSId"));
}

bool bookExists(const db::Database& database, const QVariant& bookId) {
  return Query(database, QStringLiteral("SELECT count(*) FROM TSDA WHERE Id=?"))
             .add(bookId)
             .scalar()
             .toInt() > 0;
}

// True when subtracting the quantity would drop the stock below the loaned count, with nulls
// counting as 0. Example: with KCZL 5 and JYSL 3, a quantity of 3 gives 2<3 and is refused, while
// a quantity of 2 gives 3<3, which is false, and is allowed.
bool wouldKeepFewerThanOnLoan(const db::Database& database, const QVariant& bookId, int quantity) {
  return Query(database, QStringLiteral("SELECT count(*) FROM TSDA WHERE Id=? "
                                        "AND COALESCE(KCZL,0)-?<COALESCE(JYSL,0)"))
             .add(bookId)
             .add(quantity)
             .scalar()
             .toInt() > 0;
}

}  // namespace

std::optional<QString> WithdrawalPosting::refusePosting(const documents::DocumentList& list, int row) {
  const QVariant book = bookOf(list, row);
  // A blank id made of spaces counts as no book, just like a null one.
  if (book.isNull() || book.toString().trimmed().isEmpty()) return QStringLiteral("没有指定图书，不可登帐！");
  if (!bookExists(list.database(), book)) return QStringLiteral("该图书不存在，不可登帐！");
  const int quantity = list.quantityOf(row, quantityColumn());
  if (quantity < 0) return QStringLiteral("注销数量不能为负数，不可登帐！");
  if (wouldKeepFewerThanOnLoan(list.database(), book, quantity))
    return QStringLiteral("注销数量超过在库数量，不可登帐！");
  return std::nullopt;
}

// The quantity is bound twice because the statement names it twice, once in SET and once in the
// guard.
QList<documents::PostingStatement> WithdrawalPosting::postingStatements(const documents::DocumentList& list,
                                                                        int row, int quantity) {
  // A loan or a withdrawal meanwhile that leaves too few copies on the shelf changes no row and
  // fails the posting, as does the book gone.
  return {{QStringLiteral("UPDATE TSDA SET KCZL=COALESCE(KCZL,0)-? WHERE Id=? "
                          "AND COALESCE(KCZL,0)-?>=COALESCE(JYSL,0)"),
           {quantity, bookOf(list, row), quantity}}};
}

std::optional<QString> WithdrawalPosting::refuseUnposting(const documents::DocumentList& list, int row) {
  if (!bookExists(list.database(), bookOf(list, row))) return QStringLiteral("该图书不存在，不可反登帐！");
  return std::nullopt;
}

QList<documents::PostingStatement> WithdrawalPosting::unpostingStatements(const documents::DocumentList& list,
                                                                          int row, int quantity) {
  // The reversal has no guard beyond the book's row. mustChangeRows keeps its default of true, so
  // a book deleted since the check fails the reversal.
  return {
      {QStringLiteral("UPDATE TSDA SET KCZL=COALESCE(KCZL,0)+? WHERE Id=?"), {quantity, bookOf(list, row)}}};
}

}  // namespace books
