#include "books/accession/AccessionPosting.h"

#include <QStringList>

#include "common/NumberRoutines.h"
#include "documents/DocumentList.h"
#include "platform/db/Query.h"

namespace books {

namespace {

using db::Query;

QString textOf(const documents::DocumentList& list, int row, const QString& field) {
  return list.value(row, field).toString();
}

int bookRows(const db::Database& database, const QString& barcode) {
  return Query(database, QStringLiteral("SELECT count(*) FROM TSDA WHERE BarCode=?"))
      .add(barcode)
      .scalar()
      .toInt();
}

bool classExists(const db::Database& database, const QVariant& typeId) {
  if (typeId.isNull()) return false;
  return Query(database, QStringLiteral("SELECT count(*) FROM BookTypeDetail WHERE Id=?"))
             .add(typeId)
             .scalar()
             .toInt() > 0;
}

// A book of the barcode would keep fewer copies than it has on loan.
bool wouldLendMoreThanHeld(const db::Database& database, const QString& barcode, int quantity) {
  return Query(database, QStringLiteral("SELECT count(*) FROM TSDA WHERE BarCode=? "
                                        "AND COALESCE(KCZL,0)-?<COALESCE(JYSL,0)"))
             .add(barcode)
             .add(quantity)
             .scalar()
             .toInt() > 0;
}

QVariant asItIs(const QVariant& value) {
  return value;
}

QVariant integerOrZero(const QVariant& value) {
  const QString text = value.toString();
  return common::IsIntegerText(text) ? text.trimmed().toInt() : 0;
}

QVariant numberOrZero(const QVariant& value) {
  return common::FloatTextValue(value.toString());
}

QVariant dateOrNull(const QVariant& value) {
  const QDate date = value.toDate();
  return date.isValid() ? QVariant(date) : QVariant();
}

// The columns a new book takes from the voucher, and how; the counters and the state take
// their defaults.
QList<std::pair<const char*, QVariant (*)(const QVariant&)>> newBookColumns() {
  return {{"Code", asItIs},       {"BarCode", asItIs},    {"TypeId", asItIs},   {"TypeCode", asItIs},
          {"ISBN", asItIs},       {"Name", asItIs},       {"YWMC", asItIs},     {"ZZMC", asItIs},
          {"YZMC", asItIs},       {"CBSMC", asItIs},      {"CBRQ", dateOrNull}, {"TSYS", integerOrZero},
          {"TSKB", asItIs},       {"TSBC", asItIs},       {"TSYZ", asItIs},     {"TSZD", asItIs},
          {"TSFJ", asItIs},       {"TSDJ", asItIs},       {"CFWZ", asItIs},     {"TSZY", asItIs},
          {"TSJG", numberOrZero}, {"TSCB", numberOrZero}, {"RKRQ", dateOrNull}};
}

}  // namespace

QString AccessionPosting::addToExistingQuestion() {
  return QStringLiteral("该条形码的图书已经存在，是否将入库数量增加到原有图书的库存数量上？");
}

std::optional<QString> AccessionPosting::refusePosting(const documents::DocumentList& list, int row) {
  if (row < 0 || textOf(list, row, QStringLiteral("BarCode")).isEmpty())
    return QStringLiteral("没有设定条码，不可登帐！");
  if (list.quantityOf(row, quantityColumn()) < 0) return QStringLiteral("入库数量不能为负数，不可登帐！");
  if (!classExists(list.database(), list.value(row, QStringLiteral("TypeId"))))
    return QStringLiteral("没有设定图书分类，不可登帐！");
  bookExists_ = bookRows(list.database(), textOf(list, row, QStringLiteral("BarCode"))) > 0;
  return std::nullopt;
}

std::optional<QString> AccessionPosting::questionBeforePosting(const documents::DocumentList&, int) {
  if (bookExists_) return addToExistingQuestion();
  return std::nullopt;
}

QList<documents::PostingStatement> AccessionPosting::postingStatements(const documents::DocumentList& list,
                                                                       int row, int quantity) {
  QList<documents::PostingStatement> statements;
  if (bookExists_)
    // Every book of the barcode; a book gone meanwhile fails the posting.
    statements.append({QStringLiteral("UPDATE TSDA SET KCZL=COALESCE(KCZL,0)+? WHERE BarCode=?"),
                       {quantity, list.value(row, QStringLiteral("BarCode"))}});
  else
    statements.append(newBookStatements(list, row, quantity));
  statements.append(orderStatement(list, row, quantity, true));
  return statements;
}

QList<documents::PostingStatement> AccessionPosting::newBookStatements(const documents::DocumentList& list,
                                                                       int row, int quantity) const {
  const QVariant barcode = list.value(row, QStringLiteral("BarCode"));
  QList<documents::PostingStatement> statements;
  // Another workstation posting the same new barcode waits here until it has committed (the
  // write lock of a SQLite transaction does the same), so the check below sees its book.
  if (list.database().isPostgres())
    statements.append(
        {QStringLiteral("SELECT 1 FROM (SELECT pg_advisory_xact_lock(hashtext('TSDA:'||?))) AS l"),
         {barcode},
         false});
  QStringList columns;
  QVariantList values;
  for (const auto& [column, conversion] : newBookColumns()) {
    columns.append(QLatin1String(column));
    values.append(conversion(list.value(row, QLatin1String(column))));
  }
  columns.append(QStringLiteral("KCZL"));
  values.append(quantity);
  statements.append(
      {QStringLiteral("INSERT INTO TSDA (%1) VALUES (%2)")
           .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')),
       values});
  // Changes no row, and so fails the posting, when the barcode is no longer new: another
  // workstation made the book between the look-up and this transaction.
  statements.append(
      {QStringLiteral(
           "UPDATE TSDA SET KCZL=KCZL WHERE BarCode=? AND (SELECT count(*) FROM TSDA WHERE BarCode=?)=1"),
       {barcode, barcode}});
  return statements;
}

documents::PostingStatement AccessionPosting::orderStatement(const documents::DocumentList& list, int row,
                                                             int quantity, bool posting) {
  // The state is computed from the received copies as stored before the statement.
  const QString text = posting ? QStringLiteral(
                                     "UPDATE TSDG SET WCSL=COALESCE(WCSL,0)+?, "
                                     "State=CASE WHEN COALESCE(DGSL,0)>COALESCE(WCSL,0)+? THEN 1 ELSE 2 END "
                                     "WHERE DGBH=?")
                               : QStringLiteral(
                                     "UPDATE TSDG SET WCSL=COALESCE(WCSL,0)-?, "
                                     "State=CASE WHEN COALESCE(WCSL,0)>? THEN 1 ELSE 0 END "
                                     "WHERE DGBH=?");
  const QString order = textOf(list, row, QStringLiteral("DDBH")).trimmed();
  // A voucher without an order, or naming one that is gone, leaves the orders alone.
  return {text, {quantity, quantity, order}, false};
}

std::optional<QString> AccessionPosting::refuseUnposting(const documents::DocumentList& list, int row) {
  const QString barcode = textOf(list, row, QStringLiteral("BarCode"));
  if (bookRows(list.database(), barcode) == 0) return QStringLiteral("该图书不存在，不可反登帐！");
  if (wouldLendMoreThanHeld(list.database(), barcode, list.quantityOf(row, quantityColumn())))
    return QStringLiteral("库存数量将少于借出数量，不可反登帐！");
  return std::nullopt;
}

QList<documents::PostingStatement> AccessionPosting::unpostingStatements(const documents::DocumentList& list,
                                                                         int row, int quantity) {
  const QVariant barcode = list.value(row, QStringLiteral("BarCode"));
  // All books of the barcode or none: a loan meanwhile that leaves one with fewer copies than
  // on loan fails the reversal, as does a book gone.
  return {{QStringLiteral("UPDATE TSDA SET KCZL=COALESCE(KCZL,0)-? WHERE BarCode=? "
                          "AND COALESCE(KCZL,0)-?>=COALESCE(JYSL,0) "
                          "AND NOT EXISTS (SELECT 1 FROM TSDA b WHERE b.BarCode=? "
                          "AND COALESCE(b.KCZL,0)-?<COALESCE(b.JYSL,0))"),
           {quantity, barcode, quantity, barcode, quantity}},
          orderStatement(list, row, quantity, false)};
}

}  // namespace books
