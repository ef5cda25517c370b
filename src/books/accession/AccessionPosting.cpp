/*
 * Configures the generic archive posting for accession vouchers. accessionKind names the archive
 * table TSDA and the voucher columns copied into a new archive row, with their value types. It
 * also gives the question asked when the barcode already exists and the refusal used when a
 * reversed book is missing. Two hooks take part: refuseWithoutClass vetoes a voucher whose class
 * id is not in BookTypeDetail, and orderStatement adds an update of the named order's received
 * count and state to the same posting.
 */
#include "books/accession/AccessionPosting.h"

#include "documents/DocumentList.h"
#include "platform/db/Query.h"

namespace books {

namespace {

using documents::ArchiveColumn;
using Value = ArchiveColumn::Value;

// A null id is refused without a query. Otherwise the class must still exist as a row, so a
// voucher whose class was deleted after it was written is refused too.
bool classExists(const db::Database& database, const QVariant& typeId) {
  if (typeId.isNull()) return false;
  return db::Query(database, QStringLiteral("SELECT count(*) FROM BookTypeDetail WHERE Id=?"))
             .add(typeId)
             .scalar()
             .toInt() > 0;
}

// nullopt lets the posting go on; a text refuses the row with that message.
std::optional<QString> refuseWithoutClass(const documents::DocumentList& list, int row) {
  if (classExists(list.database(), list.value(row, QStringLiteral("TypeId")))) return std::nullopt;
  return QStringLiteral("没有设定图书分类，不可登帐！");
}

// Example: posting 3 copies to an order with DGSL 10 and WCSL 5 gives WCSL 8, and State 1 because
// 10 > 5 + 3. With WCSL 7 it would become 10 and State 2. Reversing 3 from WCSL 8 gives 5 and
// State 1 because 8 > 3, while reversing 3 from WCSL 3 gives 0 and State 0. The quantity is bound
// twice, once per placeholder.
QList<documents::PostingStatement> orderStatement(const documents::DocumentList& list, int row, int quantity,
                                                  bool posting) {
  const QString order = list.value(row, QStringLiteral("DDBH")).toString().trimmed();
  // A voucher without an order number adds no statement, so only the archive changes.
  if (order.isEmpty()) return {};
  // The state is computed from the received copies as stored before the statement.
  const QString text = posting ? QStringLiteral(
                                     "UPDATE TSDG SET WCSL=COALESCE(WCSL,0)+?, "
                                     "State=CASE WHEN COALESCE(DGSL,0)>COALESCE(WCSL,0)+? THEN 1 ELSE 2 END "
                                     "WHERE DGBH=?")
                               : QStringLiteral(
                                     "UPDATE TSDG SET WCSL=COALESCE(WCSL,0)-?, "
                                     "State=CASE WHEN COALESCE(WCSL,0)>? THEN 1 ELSE 0 END "
                                     "WHERE DGBH=?");
  // An order that is gone leaves the orders alone.
  return {{text, {quantity, quantity, order}, false}};
}

documents::ArchivePostingKind accessionKind() {
  return {.archiveTable = QStringLiteral("TSDA"),
          .newRowColumns = {{QStringLiteral("Code")},
                            {QStringLiteral("BarCode")},
                            {QStringLiteral("TypeId")},
                            {QStringLiteral("TypeCode")},
                            {QStringLiteral("ISBN")},
                            {QStringLiteral("Name")},
                            {QStringLiteral("YWMC")},
                            {QStringLiteral("ZZMC")},
                            {QStringLiteral("YZMC")},
                            {QStringLiteral("CBSMC")},
                            {QStringLiteral("CBRQ"), Value::Date},
                            {QStringLiteral("TSYS"), Value::Integer},
                            {QStringLiteral("TSKB")},
                            {QStringLiteral("TSBC")},
                            {QStringLiteral("TSYZ")},
                            {QStringLiteral("TSZD")},
                            {QStringLiteral("TSFJ")},
                            {QStringLiteral("TSDJ")},
                            {QStringLiteral("CFWZ")},
                            {QStringLiteral("TSZY")},
                            {QStringLiteral("TSJG"), Value::Number},
                            {QStringLiteral("TSCB"), Value::Number},
                            {QStringLiteral("RKRQ"), Value::Date}},
          .addToExistingQuestion = AccessionPosting::addToExistingQuestion(),
          .archiveRowMissing = QStringLiteral("该图书不存在，不可反登帐！"),
          .ownCheck = refuseWithoutClass,
          .followUp = orderStatement};
}

}  // namespace

AccessionPosting::AccessionPosting() : ArchivePosting(accessionKind()) {}

QString AccessionPosting::addToExistingQuestion() {
  return QStringLiteral("该条形码的图书已经存在，是否将入库数量增加到原有图书的库存数量上？");
}

}  // namespace books
