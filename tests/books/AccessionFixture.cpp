/*
 * Test helpers that put classes (BookTypeDetail), orders (TSDG), books (TSDA) and accession
 * vouchers (TSRK) into a database and read single values back. Each add function starts from a
 * fixed set of column values and lets the caller's `changes` override or extend them. It then
 * writes the row with one parameterised INSERT built by insertRow. The read helpers each run a
 * one-value SELECT keyed by a voucher or order number or a barcode.
 */
#include "AccessionFixture.h"

#include <QStringList>

#include "platform/db/Query.h"

namespace bookstest {

namespace {

using db::Query;

// Inserts one row of `values` (field → value) into `table`.
void insertRow(const db::Database& database, const QString& table, const QVariantHash& values) {
  // The keys are taken once, and that one list gives both the column names and the bind order, so
  // columns and values line up whatever order the hash returns them in.
  const QStringList fields = values.keys();
  // For example, fields Code and BarCode give "INSERT INTO TSDA (Code,BarCode) VALUES (?,?)", with
  // one "?" per field.
  Query query(database,
              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, fields.join(u','), QStringList(fields.size(), QStringLiteral("?")).join(u',')));
  for (const QString& field : fields) query.add(values.value(field));
  query.exec();
}

// Binds `key` to the statement's single placeholder and returns the first column of the result.
QVariant valueOf(const db::Database& database, const QString& statement, const QVariant& key) {
  return Query(database, statement).add(key).scalar();
}

}  // namespace

int addClass(const db::Database& database) {
  // RETURNING Id hands back the new row's key from the same statement, so no second query is
  // needed to find the class just inserted.
  return Query(database, QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) "
                                        "VALUES ('01', '', 'A', '马列主义') RETURNING Id"))
      .scalar()
      .toInt();
}

void addOrder(const db::Database& database, const QString& number, int ordered, const QVariant& received,
              int state, const QDate& date, const QVariantHash& changes) {
  // `received` is a QVariant, so a caller can leave WCSL empty, while the ordered quantity is
  // always an int.
  QVariantHash values = {{QStringLiteral("DGBH"), number},  {QStringLiteral("Name"), QStringLiteral("图书")},
                         {QStringLiteral("DGSL"), ordered}, {QStringLiteral("WCSL"), received},
                         {QStringLiteral("DGRQ"), date},    {QStringLiteral("DGRY"), QStringLiteral("李四")},
                         {QStringLiteral("State"), state}};
  // QHash::insert of another hash overwrites keys already present and adds new ones; for example,
  // {"RKSL", 6} turns the default quantity 4 into 6, and {"DDBH", "D1"} adds an order link.
  values.insert(changes);
  insertRow(database, QStringLiteral("TSDG"), values);
}

void addBook(const db::Database& database, const QString& barcode, int copies, int onLoan) {
  // Code and BarCode both take `barcode`; JYSL holds the copies on loan.
  insertRow(database, QStringLiteral("TSDA"),
            {{QStringLiteral("Code"), barcode},
             {QStringLiteral("BarCode"), barcode},
             {QStringLiteral("Name"), QStringLiteral("旧书")},
             {QStringLiteral("KCZL"), copies},
             {QStringLiteral("JYSL"), onLoan}});
}

void addAccession(const db::Database& database, const QString& number, const QVariant& typeId,
                  const QDate& date, const QVariantHash& changes) {
  QVariantHash values = {{QStringLiteral("DJBH"), number},
                         {QStringLiteral("BarCode"), QStringLiteral("B1")},
                         {QStringLiteral("Code"), QStringLiteral("C1")},
                         {QStringLiteral("Name"), QStringLiteral("新书")},
                         {QStringLiteral("TypeId"), typeId},
                         {QStringLiteral("TypeCode"), QStringLiteral("01")},
                         {QStringLiteral("RKSL"), 4},
                         {QStringLiteral("TSJG"), 12.3},
                         {QStringLiteral("CFWZ"), QStringLiteral("一号书架")},
                         {QStringLiteral("RKRQ"), date},
                         {QStringLiteral("JSRM"), QStringLiteral("李四")},
                         {QStringLiteral("State"), 0}};
  values.insert(changes);
  insertRow(database, QStringLiteral("TSRK"), values);
}

int accessionCopiesOf(const db::Database& database, const QString& barcode) {
  // Adds up KCZL over every book with this barcode; two books of 2 and 3 copies give 5.
  return valueOf(database, QStringLiteral("SELECT sum(KCZL) FROM TSDA WHERE BarCode=?"), barcode).toInt();
}

int bookCount(const db::Database& database) {
  return Query(database, QStringLiteral("SELECT count(*) FROM TSDA")).scalar().toInt();
}

int accessionState(const db::Database& database, const QString& number) {
  return valueOf(database, QStringLiteral("SELECT State FROM TSRK WHERE DJBH=?"), number).toInt();
}

QPair<int, int> orderStateAndReceived(const db::Database& database, const QString& number) {
  // Two separate lookups of the same order; the pair is (State, WCSL).
  return {valueOf(database, QStringLiteral("SELECT State FROM TSDG WHERE DGBH=?"), number).toInt(),
          valueOf(database, QStringLiteral("SELECT WCSL FROM TSDG WHERE DGBH=?"), number).toInt()};
}

}  // namespace bookstest
