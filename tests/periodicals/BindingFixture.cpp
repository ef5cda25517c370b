/*
 * Inserts issues into QKDA and reads copy counts and GKHD voucher states with one-shot queries.
 * Vouchers couples the binding window's voucher list with its issue detail list, so that adding a
 * voucher writes both through one save.
 */
#include "BindingFixture.h"

#include "periodicals/binding/BindingVouchers.h"
#include "platform/db/Query.h"

namespace bindingtest {

using db::Query;

// Code fills both Code and BarCode, and its last character becomes QKQH ("Q2" gives "2").
// RETURNING Id yields the new row's id.
int addIssue(const db::Database& database, const QString& code, int copies, int onLoan) {
  return Query(database, QStringLiteral("INSERT INTO QKDA (Code, BarCode, Name, QKND, QKQH, KCZL, JYSL) "
                                        "VALUES (?, ?, '读者', '2025', ?, ?, ?) RETURNING Id"))
      .add(code)
      .add(code)
      .add(code.right(1))
      .add(copies)
      .add(onLoan)
      .scalar()
      .toInt();
}

int copiesOf(const db::Database& database, int id) {
  return Query(database, QStringLiteral("SELECT KCZL FROM QKDA WHERE Id=?")).add(id).scalar().toInt();
}

// BarCode may match several rows, so their KCZL is summed.
int volumeCopies(const db::Database& database, const QString& barcode) {
  const QVariant copies =
      Query(database, QStringLiteral("SELECT sum(KCZL) FROM QKDA WHERE BarCode=?")).add(barcode).scalar();
  // A sum over no rows is NULL, so -1 marks a missing volume, unlike a volume of 0 copies.
  return copies.isNull() ? -1 : copies.toInt();
}

int periodicalsOf(const db::Database& database, const QString& barcode) {
  return Query(database, QStringLiteral("SELECT count(*) FROM QKDA WHERE BarCode=?"))
      .add(barcode)
      .scalar()
      .toInt();
}

// Ordered by Id, so two snapshots compare pair by pair.
QList<QPair<int, int>> everyPeriodicalsCopies(const db::Database& database) {
  Query query(database, QStringLiteral("SELECT Id, KCZL FROM QKDA ORDER BY Id"));
  query.exec();
  QList<QPair<int, int>> copies;
  while (query.next()) copies.append({query.value(0).toInt(), query.value(1).toInt()});
  return copies;
}

int voucherState(const db::Database& database, const QString& number) {
  return Query(database, QStringLiteral("SELECT State FROM GKHD WHERE DJBH=?")).add(number).scalar().toInt();
}

// The list is opened from monthAgo to today, so vouchers the fixture dates today fall inside it.
Vouchers::Vouchers(const db::Database& database)
    : list(database, periodicals::BindingVouchers::bindingWindow()),
      issues(database, periodicals::BindingVouchers::boundIssues()) {
  list.attachDetail(&issues);
  list.open(monthAgo, today);
}

QString Vouchers::addVoucher(const QString& barcode, const QVariant& quantity, const QList<int>& issueIds) {
  // Each field is set on the row just appended. The issue rows are added to the detail list before
  // one save writes them all.
  const int row = list.append(today, QStringLiteral("张三"));
  list.rows().setValue(row, QStringLiteral("BarCode"), barcode);
  list.rows().setValue(row, QStringLiteral("Code"), barcode);
  list.rows().setValue(row, QStringLiteral("Name"), QStringLiteral("读者合订本"));
  list.rows().setValue(row, QStringLiteral("RKSL"), quantity);
  for (int issue : issueIds) issues.append({{QStringLiteral("Qkid"), issue}});
  // A failed save only warns. The number is still read from the current row.
  if (!list.save()) qWarning("the voucher was not saved: %s", qPrintable(list.lastError()));
  return list.value(list.currentRow(), QStringLiteral("DJBH")).toString();
}

// Leaves the current row unchanged when no voucher matches. When several match, the last one stays
// current.
void Vouchers::choose(const QString& number) {
  for (int row = 0; row < list.rows().rowCount(); ++row)
    if (list.value(row, QStringLiteral("DJBH")).toString() == number) list.rows().setCurrentRow(row);
}

}  // namespace bindingtest
