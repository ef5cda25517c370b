/*
 * Runs a withdrawal voucher's posting checks and builds its statements against the kind's archive
 * table. Each check reads the item id from the list's row and asks the database. The posting
 * statement repeats the stock test in its WHERE, so the transaction itself refuses a change that
 * no longer fits.
 */
#include "documents/withdrawal/WithdrawalPosting.h"

#include "documents/DocumentList.h"
#include "platform/db/Query.h"

namespace documents {

namespace {

bool namesNoItem(const QVariant& itemId) {
  // A null value, or text made only of blanks, counts as no item.
  return itemId.isNull() || itemId.toString().trimmed().isEmpty();
}

}  // namespace

QVariant WithdrawalPosting::itemOf(const DocumentList& list, int row) const {
  return list.value(row, kind_.itemColumn);
}

bool WithdrawalPosting::itemExists(const db::Database& database, const QVariant& itemId) const {
  return db::Query(database, QStringLiteral("SELECT count(*) FROM %1 WHERE Id=?").arg(kind_.archiveTable))
             .add(itemId)
             .scalar()
             .toInt() > 0;
}

bool WithdrawalPosting::wouldKeepFewerThanOnLoan(const db::Database& database, const QVariant& itemId,
                                                 int quantity) const {
  // Example: with KCZL 10 and JYSL 4, withdrawing 7 leaves 3, which is under 4, so it is refused;
  // withdrawing 6 leaves 4 and passes. Missing counts are taken as 0.
  return db::Query(database, QStringLiteral("SELECT count(*) FROM %1 WHERE Id=? "
                                            "AND COALESCE(KCZL,0)-?<COALESCE(JYSL,0)")
                                 .arg(kind_.archiveTable))
             .add(itemId)
             .add(quantity)
             .scalar()
             .toInt() > 0;
}

// The checks run in this order and the first that fails gives the message: no item, item gone,
// negative quantity, too few copies left.
std::optional<QString> WithdrawalPosting::refusePosting(const DocumentList& list, int row) {
  const QVariant item = itemOf(list, row);
  if (namesNoItem(item)) return kind_.noItem;
  if (!itemExists(list.database(), item)) return kind_.itemMissing;
  const int quantity = list.quantityOf(row, quantityColumn());
  if (quantity < 0) return QStringLiteral("注销数量不能为负数，不可登帐！");
  if (wouldKeepFewerThanOnLoan(list.database(), item, quantity))
    return QStringLiteral("注销数量超过在库数量，不可登帐！");
  return std::nullopt;
}

QList<PostingStatement> WithdrawalPosting::postingStatements(const DocumentList& list, int row,
                                                             int quantity) {
  // A loan or a withdrawal meanwhile that leaves too few copies on the shelf changes no row and
  // fails the posting, as does the item gone.
  return {{QStringLiteral("UPDATE %1 SET KCZL=COALESCE(KCZL,0)-? WHERE Id=? "
                          "AND COALESCE(KCZL,0)-?>=COALESCE(JYSL,0)")
               .arg(kind_.archiveTable),
           {quantity, itemOf(list, row), quantity}}};
}

std::optional<QString> WithdrawalPosting::refuseUnposting(const DocumentList& list, int row) {
  const QVariant item = itemOf(list, row);
  // Without reversalAsksForItem, a voucher naming no item goes straight to the existence check.
  if (kind_.reversalAsksForItem && namesNoItem(item)) return kind_.noItem;
  if (!itemExists(list.database(), item)) return kind_.itemMissingOnReversal;
  return std::nullopt;
}

QList<PostingStatement> WithdrawalPosting::unpostingStatements(const DocumentList& list, int row,
                                                               int quantity) {
  // Only the item's existence guards the reversal; the row must still be found for this statement
  // to change it.
  return {{QStringLiteral("UPDATE %1 SET KCZL=COALESCE(KCZL,0)+? WHERE Id=?").arg(kind_.archiveTable),
           {quantity, itemOf(list, row)}}};
}

}  // namespace documents
