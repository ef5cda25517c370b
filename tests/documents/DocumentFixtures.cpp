/*
 * Builds the document and detail descriptions that the document tests use, and seeds and reads the
 * test tables through chained `Query` calls. Each `add` binds the next positional `?` in order,
 * and `exec` or `scalar` runs the statement. `CopiesPosting` turns a voucher row into an update of
 * the matching book's stock by the voucher quantity. Unposting reuses that update with the
 * quantity negated, so a posting and its unposting cancel out.
 */
#include "DocumentFixtures.h"

#include "documents/DocumentList.h"
#include "platform/db/Query.h"

namespace documentstest {

using db::Query;

// Orders with State below 2 are always listed. Those at 2 or above appear only when DGRQ lies
// inside the :minDate..:maxDate window the list is opened with.
documents::DocumentKind orders() {
  documents::DocumentKind kind;
  kind.family = documents::DocumentFamily::Order;
  kind.colours = documents::StateColours::Orders;
  kind.table = QStringLiteral("TSDG");
  kind.numberColumn = QStringLiteral("DGBH");
  kind.dateColumn = QStringLiteral("DGRQ");
  kind.operatorColumn = QStringLiteral("DGRY");
  kind.series = QStringLiteral("TSDG");
  kind.listStatement = QStringLiteral(
      "SELECT * FROM TSDG WHERE State<2 OR (State>=2 AND DGRQ>=:minDate AND DGRQ<=:maxDate) ORDER BY DGBH");
  kind.dateColumns = {QStringLiteral("DGRQ")};
  return kind;
}

// State 0 vouchers are always listed, and posted ones only within the date window. No colours are
// set here, so the kind keeps its default.
documents::DocumentKind stockVouchers() {
  documents::DocumentKind kind;
  kind.family = documents::DocumentFamily::Voucher;
  kind.table = QStringLiteral("TSRK");
  kind.numberColumn = QStringLiteral("DJBH");
  kind.dateColumn = QStringLiteral("RKRQ");
  kind.operatorColumn = QStringLiteral("JSRM");
  kind.series = QStringLiteral("TSRK");
  kind.listStatement = QStringLiteral(
      "SELECT * FROM TSRK WHERE State=0 OR (State>0 AND RKRQ>=:minDate AND RKRQ<=:maxDate) ORDER BY DJBH");
  kind.dateColumns = {QStringLiteral("RKRQ")};
  return kind;
}

// keyDrawn is set: the tests expect a newly appended voucher to have its Id at once, before it is
// saved. No family is set here.
documents::DocumentKind boundVolumes() {
  documents::DocumentKind kind;
  kind.colours = documents::StateColours::VouchersGreenOpen;
  kind.table = QStringLiteral("GKHD");
  kind.keyDrawn = true;
  kind.numberColumn = QStringLiteral("DJBH");
  kind.dateColumn = QStringLiteral("RKRQ");
  kind.operatorColumn = QStringLiteral("JSRM");
  kind.series = QStringLiteral("GKHD");
  kind.listStatement = QStringLiteral(
      "SELECT * FROM GKHD WHERE State=0 OR (State>0 AND RKRQ>=:minDate AND RKRQ<=:maxDate) ORDER BY DJBH");
  kind.dateColumns = {QStringLiteral("RKRQ")};
  return kind;
}

// The detail statement repeats the voucher list's filter as a subquery. The same :minDate/:maxDate
// bindings then load the issues of exactly the vouchers listed.
documents::DetailKind boundIssues() {
  return {
      .reading = documents::DetailKind::Reading::WithTheList,
      .table = QStringLiteral("GKHDMX"),
      .documentColumn = QStringLiteral("DJID"),
      .statement = QStringLiteral("SELECT * FROM GKHDMX WHERE DJID IN (SELECT Id FROM GKHD WHERE State=0 OR "
                                  "(State>0 AND RKRQ>=:minDate AND RKRQ<=:maxDate)) ORDER BY Id")};
}

// Read per voucher through :id. The inner join with QKDA drops detail rows whose Qkid matches no
// periodical, such as the -1 rows the tests bind.
documents::DetailKind boundIssuesShown() {
  return {
      .reading = documents::DetailKind::Reading::PerDocument,
      .table = QStringLiteral("GKHDMX"),
      .documentColumn = QStringLiteral("DJID"),
      .statement = QStringLiteral("SELECT a.*, b.BarCode AS QKBarCode, b.Name AS QKName "
                                  "FROM GKHDMX a, QKDA b WHERE a.Qkid=b.Id AND a.DJID=:id ORDER BY a.Id")};
}

// Every volume gets barcode 'V1', quantity 1, State 0 and a fixed operator. The binds follow the
// placeholder order: id, number, date.
void addVolume(const db::Database& database, int id, const QString& number, const QDate& date) {
  Query(database, QStringLiteral("INSERT INTO GKHD (Id, DJBH, BarCode, RKSL, RKRQ, JSRM, State) "
                                 "VALUES (?, ?, 'V1', 1, ?, '李四', 0)"))
      .add(id)
      .add(number)
      .add(date)
      .exec();
}

// The barcode is bound twice, as Code and as BarCode. Stock starts at 5, and RETURNING hands back
// the new Id through `scalar`, so the engine must accept RETURNING.
int addIssue(const db::Database& database, const QString& barcode) {
  return Query(database,
               QStringLiteral("INSERT INTO QKDA (Code, BarCode, Name, KCZL) VALUES (?, ?, '期刊', 5) "
                              "RETURNING Id"))
      .add(barcode)
      .add(barcode)
      .scalar()
      .toInt();
}

// No check is made that the issue exists, which lets tests bind -1 as a row without an issue.
void bindIssue(const db::Database& database, int volume, int issue) {
  Query(database, QStringLiteral("INSERT INTO GKHDMX (DJID, Qkid) VALUES (?, ?)"))
      .add(volume)
      .add(issue)
      .exec();
}

int rowsIn(const db::Database& database, const QString& table) {
  // The table name is spliced in with `arg` because identifiers cannot be bound as parameters.
  return Query(database, QStringLiteral("SELECT count(*) FROM %1").arg(table)).scalar().toInt();
}

std::optional<QString> CopiesPosting::refusePosting(const documents::DocumentList& list, int row) {
  // A row below 0 (no current row) or an empty BarCode is refused. Returning nullopt lets the
  // posting go ahead.
  if (row < 0 || list.value(row, QStringLiteral("BarCode")).toString().isEmpty())
    return QStringLiteral("没有设定条码，不可登帐！");
  return std::nullopt;
}

QList<documents::PostingStatement> CopiesPosting::postingStatements(const documents::DocumentList& list,
                                                                    int row, int quantity) {
  // coalesce reads a NULL stock as 0. For example, stock 5 posted with quantity 3 gives 8, with
  // the binds in the order quantity, then barcode.
  return {{QStringLiteral("UPDATE TSDA SET KCZL=coalesce(KCZL,0)+? WHERE BarCode=?"),
           {quantity, list.value(row, QStringLiteral("BarCode"))}}};
}

QList<documents::PostingStatement> CopiesPosting::unpostingStatements(const documents::DocumentList& list,
                                                                      int row, int quantity) {
  // The same update with the quantity negated: 8 minus 3 takes the stock back to 5.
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
  // Reads the stock of the first book with that barcode.
  return Query(database, QStringLiteral("SELECT KCZL FROM TSDA WHERE BarCode=?"))
      .add(barcode)
      .scalar()
      .toInt();
}

int voucherState(const db::Database& database, const QString& number) {
  return Query(database, QStringLiteral("SELECT State FROM TSRK WHERE DJBH=?")).add(number).scalar().toInt();
}

}  // namespace documentstest
