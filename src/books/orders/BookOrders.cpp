/*
 * Defines the book order documents (TSDG) for the order window, its query twin and the order
 * picker. A shared helper fills in the table, the number, date and operator columns, the numbering
 * series and the date columns. Each window supplies its own list statement, and only the order
 * window adds default values for new rows. Orders with State below 2 are always listed; the others
 * are listed only when DGRQ lies between :minDate and :maxDate.
 */
#include "books/orders/BookOrders.h"

#include "books/BasicCodes.h"

namespace books {

namespace {

// Both windows share every setting but the list statement; DGRQ and CBRQ are treated as date
// columns.
documents::DocumentKind orders(const QString& listStatement) {
  documents::DocumentKind kind;
  kind.family = documents::DocumentFamily::Order;
  kind.colours = documents::StateColours::Orders;
  kind.table = QStringLiteral("TSDG");
  kind.numberColumn = QStringLiteral("DGBH");
  kind.dateColumn = QStringLiteral("DGRQ");
  kind.operatorColumn = QStringLiteral("DGRY");
  kind.series = QStringLiteral("TSDG");
  kind.listStatement = listStatement;
  kind.dateColumns = {QStringLiteral("DGRQ"), QStringLiteral("CBRQ")};
  return kind;
}

}  // namespace

documents::DocumentKind BookOrders::orderWindow() {
  documents::DocumentKind kind = orders(
      QStringLiteral("SELECT * FROM TSDG WHERE State<2 OR (State>=2 AND DGRQ>=:minDate AND DGRQ<=:maxDate) "
                     "ORDER BY DGBH"));
  kind.defaults = newBookDescription();
  return kind;
}

documents::DocumentKind BookOrders::queryWindow() {
  // A missing class leaves the text empty: a null part makes the whole concatenation null.
  return orders(
      QStringLiteral("SELECT a.*, '['||b.Code||']'||b.Name AS TypeName "
                     "FROM TSDG a LEFT JOIN BookTypeDetail b ON a.TypeId=b.Id "
                     "WHERE a.State<2 OR (a.State>=2 AND a.DGRQ>=:minDate AND a.DGRQ<=:maxDate) "
                     "ORDER BY a.DGBH"));
}

// Unlike the windows, no date range applies here: every order with State below 2 is offered.
QString BookOrders::pickerStatement() {
  return QStringLiteral("SELECT * FROM TSDG WHERE State<2 ORDER BY DGBH");
}

QList<QPair<QString, QString>> BookOrders::listColumns() {
  return {{QStringLiteral("DGBH"), QStringLiteral("订单编号")},
          {QStringLiteral("Name"), QStringLiteral("图书名称")},
          {QStringLiteral("DGSL"), QStringLiteral("订购数量")},
          {QStringLiteral("DGRQ"), QStringLiteral("订购日期")},
          {QStringLiteral("DGRY"), QStringLiteral("订购人")}};
}

// A table that already has a TypeName column is left unchanged, so the computed column is never
// added twice. The lambda holds the shared names for as long as the column lives.
void BookOrders::addClassName(platform::BatchTable& rows, std::shared_ptr<const BookClassNames> names) {
  if (rows.columnOf(QStringLiteral("TypeName")) >= 0) return;
  rows.addCalculatedColumn(QStringLiteral("TypeName"), QStringLiteral("图书分类"),
                           [names = std::move(names)](const platform::RowValues& row) {
                             return names->nameOf(row.value(QStringLiteral("TypeId")));
                           });
}

}  // namespace books
