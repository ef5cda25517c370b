/*
 * Inserts subscriptions (QKDG), periodicals (QKDA) and check-in vouchers (QKRK) from value hashes,
 * and reads copies and states back. The defaults of each kind of row can be overridden through
 * `changes`.
 */
#include "CheckinFixture.h"

#include <QStringList>

#include "platform/db/Query.h"

namespace periodicalstest {

namespace {

using db::Query;

// One key list gives both the column names and the placeholders, so values bind in the same order
// whatever order the hash yields. For example, {A:1, B:2} gives "INSERT INTO T (A,B) VALUES (?,?)"
// bound to 1 and 2. Table and column names are spliced into the text, and only values are bound.
void insertRow(const db::Database& database, const QString& table, const QVariantHash& values) {
  const QStringList fields = values.keys();
  Query query(database,
              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, fields.join(u','), QStringList(fields.size(), QStringLiteral("?")).join(u',')));
  for (const QString& field : fields) query.add(values.value(field));
  query.exec();
}

// Runs a statement with one placeholder and returns its single value.
QVariant valueOf(const db::Database& database, const QString& statement, const QVariant& key) {
  return Query(database, statement).add(key).scalar();
}

}  // namespace

void addSubscription(const db::Database& database, const QString& number, const QVariant& ordered, int state,
                     const QDate& date, const QVariantHash& changes) {
  QVariantHash values = {{QStringLiteral("DGBH"), number},
                         {QStringLiteral("Name"), QStringLiteral("新刊")},
                         {QStringLiteral("LXRM"), QStringLiteral("邮局")},
                         {QStringLiteral("DGSL"), ordered},
                         {QStringLiteral("DGRQ"), date},
                         {QStringLiteral("DGRY"), QStringLiteral("李四")},
                         {QStringLiteral("State"), state}};
  // Merging `changes` replaces the defaults for shared keys and adds any new columns. For example,
  // {State: 1} turns an open subscription into one of state 1.
  values.insert(changes);
  insertRow(database, QStringLiteral("QKDG"), values);
}

void addPeriodical(const db::Database& database, const QString& barcode, int copies, int onLoan) {
  insertRow(database, QStringLiteral("QKDA"),
            {{QStringLiteral("Code"), barcode},
             {QStringLiteral("BarCode"), barcode},
             {QStringLiteral("Name"), QStringLiteral("旧刊")},
             {QStringLiteral("KCZL"), copies},
             {QStringLiteral("JYSL"), onLoan}});
}

void addCheckin(const db::Database& database, const QString& number, const QDate& date,
                const QVariantHash& changes) {
  QVariantHash values = {{QStringLiteral("DJBH"), number},
                         {QStringLiteral("BarCode"), QStringLiteral("Q1")},
                         {QStringLiteral("Code"), QStringLiteral("C1")},
                         {QStringLiteral("Name"), QStringLiteral("新刊")},
                         {QStringLiteral("TypeName"), QStringLiteral("[A]综合")},
                         {QStringLiteral("CBZQ"), QStringLiteral("月刊")},
                         {QStringLiteral("QKND"), QStringLiteral("2026")},
                         {QStringLiteral("QKQH"), QStringLiteral("3")},
                         {QStringLiteral("RKSL"), 4},
                         {QStringLiteral("QKJG"), 12.3},
                         {QStringLiteral("CFWZ"), QStringLiteral("一号书架")},
                         {QStringLiteral("RKRQ"), date},
                         {QStringLiteral("JSRM"), QStringLiteral("李四")},
                         {QStringLiteral("State"), 0}};
  // As in addSubscription, a key given in `changes` replaces the default, so {"RKSL": 0} inserts a
  // voucher of 0 copies.
  values.insert(changes);
  insertRow(database, QStringLiteral("QKRK"), values);
}

// Sums every row of the barcode. With no rows the NULL sum reads as 0, unlike bindingtest's
// volumeCopies.
int copiesOf(const db::Database& database, const QString& barcode) {
  return valueOf(database, QStringLiteral("SELECT sum(KCZL) FROM QKDA WHERE BarCode=?"), barcode).toInt();
}

// Counts every QKDA row, not only one barcode's rows.
int periodicalCount(const db::Database& database) {
  return Query(database, QStringLiteral("SELECT count(*) FROM QKDA")).scalar().toInt();
}

// Looks the voucher up by DJBH. Subscriptions below use DGBH.
int checkinState(const db::Database& database, const QString& number) {
  return valueOf(database, QStringLiteral("SELECT State FROM QKRK WHERE DJBH=?"), number).toInt();
}

int subscriptionState(const db::Database& database, const QString& number) {
  return valueOf(database, QStringLiteral("SELECT State FROM QKDG WHERE DGBH=?"), number).toInt();
}

}  // namespace periodicalstest
