/*
 * Inserts periodicals and withdrawal vouchers (QKZX) with fixed filler values, and reads back
 * states and copies so tests can compare stock before and after.
 */
#include "WithdrawalFixture.h"

#include "platform/db/Query.h"

namespace periodicalstest {

using db::Query;

// The barcode fills BarCode and QKQH, and "C" plus the barcode fills Code. For example, "7" gives
// Code "C7" and issue "7", with QKZQH fixed at '100'.
int addPeriodical(const db::Database& database, const QString& barcode, int copies, int onLoan) {
  return Query(database,
               QStringLiteral("INSERT INTO QKDA (Code, BarCode, Name, QKND, QKQH, QKZQH, KCZL, JYSL) "
                              "VALUES (?, ?, '期刊', '2025', ?, '100', ?, ?) RETURNING Id"))
      .add(QStringLiteral("C") + barcode)
      .add(barcode)
      .add(barcode)
      .add(copies)
      .add(onLoan)
      .scalar()
      .toInt();
}

void addWithdrawal(const db::Database& database, const QString& number, const QVariant& periodical,
                   const QVariant& quantity, int state, const QDate& date) {
  // The reason '破损' and handler '张三' are fixed. The caller supplies the rest, binding the voucher
  // to QKDA by the periodical's id in QKId.
  Query(database, QStringLiteral("INSERT INTO QKZX (DJBH, QKId, ZXSL, ZXYY, JSRM, ZXRQ, STATE) "
                                 "VALUES (?, ?, ?, '破损', '张三', ?, ?)"))
      .add(number)
      .add(periodical)
      .add(quantity)
      .add(date)
      .add(state)
      .exec();
}

int withdrawalState(const db::Database& database, const QString& number) {
  return Query(database, QStringLiteral("SELECT STATE FROM QKZX WHERE DJBH=?")).add(number).scalar().toInt();
}

// Reads one row's KCZL rather than summing, unlike the check-in fixture's copiesOf.
int copiesOf(const db::Database& database, const QString& barcode) {
  return Query(database, QStringLiteral("SELECT KCZL FROM QKDA WHERE BarCode=?"))
      .add(barcode)
      .scalar()
      .toInt();
}

// Ordered by Id, so snapshots taken before and after compare element by element.
QList<QPair<int, int>> everyPeriodicalsCopies(const db::Database& database) {
  QList<QPair<int, int>> copies;
  Query query(database, QStringLiteral("SELECT Id, KCZL FROM QKDA ORDER BY Id"));
  query.exec();
  while (query.next()) copies.append({query.value(0).toInt(), query.value(1).toInt()});
  return copies;
}

}  // namespace periodicalstest
