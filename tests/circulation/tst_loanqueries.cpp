/*
 * Tests the overdue, per-reader and per-item loan queries against a seeded test database. Each
 * slot runs once per data row, per engine or per item kind. Each seeds readers, items, loans and
 * reservations with the fixture helpers, plain SQL through run and addReservation. It then opens
 * one query object and checks the row order, the joined reader and item columns and the detail
 * lists. It also checks how class selection and typed conditions change what is listed.
 * ReaderLoanQuery and ItemLoanQuery both keep a master list, readers or items, whose current row
 * decides the contents of every detail tab. So the checks read the master first and then the tabs.
 */
#include <QTest>

#include "DeskFixture.h"
#include "circulation/queries/ItemLoanQuery.h"
#include "circulation/queries/OverdueLoans.h"
#include "circulation/queries/ReaderLoanQuery.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using namespace deskfixture;
using circulation::ItemLoanQuery;
using circulation::OverdueLoans;
using circulation::QueryList;
using circulation::ReaderLoanQuery;
using testsupport::addEngineRows;

namespace {

// Maps the data-row kind to its query set: 0 gives the book queries and any other value the
// periodical ones. This matches the item code column TSCode expected for kind 0 below.
const circulation::LoanQueryKind& queryKindOf(int kind) {
  return kind == 0 ? circulation::bookQueries() : circulation::periodicalQueries();
}

// Reads one field from every row in list order, so a QCOMPARE against it checks both which rows
// are present and their order. An empty list yields an empty QVariantList.
QVariantList column(const QueryList& list, const QString& field) {
  QVariantList values;
  for (int row = 0; row < list.rowCount(); ++row) values.append(list.value(row, field));
  return values;
}

// Same as column but converts each value to text, so a null field becomes an empty string rather
// than a null variant.
QStringList texts(const QueryList& list, const QString& field) {
  QStringList values;
  for (int row = 0; row < list.rowCount(); ++row) values.append(list.value(row, field).toString());
  return values;
}

// Builds a row calculation that returns the row's State field as a string. ReaderLoanQuery takes
// it at construction.
platform::BatchTable::Calculation stateAsText() {
  return [](const platform::RowValues& row) { return row.value(QStringLiteral("State")).toString(); };
}

// Binds the values positionally in the order given, one per '?' in the statement. Statements that
// carry only literals pass an empty list.
void run(const db::Database& database, const QString& statement, const QVariantList& values) {
  db::Query query(database, statement);
  for (const QVariant& value : values) query.add(value);
  query.exec();
}

// Inserts one reservation for the item and reader and returns its new Id. The kind decides both
// the table and the item column, so the same helper serves books and periodicals.
int addReservation(const db::Database& database, const circulation::LendingDeskKind& kind, int itemId,
                   int readerId, const QDate& on, int state) {
  // A kind whose archive table is TSDA writes to TSYYJL; every other kind writes to QKYYJL. The
  // item column comes from kind.itemColumn, while Code 'Y' and handler 'x' are fixed.
  db::Query query(database, QStringLiteral("INSERT INTO %1 (Code, YYRQ, YYJBR, %2, ReaderId, State) VALUES "
                                           "('Y', :on, 'x', :item, :reader, :state) RETURNING Id")
                                .arg(kind.archiveTable == QLatin1String("TSDA") ? QStringLiteral("TSYYJL")
                                                                                : QStringLiteral("QKYYJL"),
                                     kind.itemColumn));
  query.bind(QStringLiteral(":on"), on)
      .bind(QStringLiteral(":item"), itemId)
      .bind(QStringLiteral(":reader"), readerId)
      .bind(QStringLiteral(":state"), state);
  // RETURNING Id makes the insert yield one row, so scalar gives the id of the reservation just
  // written.
  return query.scalar().toInt();
}

}  // namespace

// Checks the query objects without any window: each slot builds its own database through
// LIBRARY_TEST_DATABASE, so no state carries from one slot to the next.
class TestLoanQueries : public QObject {
  Q_OBJECT

 private slots:
  // Due today is overdue, due tomorrow is not; lent and renewed loans only; latest due first,
  // each with its item and its reader, also when the reader has since been deleted.
  void overdueLoans_data() { addKindRows(); }
  void overdueLoans() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    // The reader's name and phone are filled in so that the reader columns joined onto the first
    // overdue row can be compared below.
    const int reader = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), none());
    run(database, QStringLiteral("UPDATE Readers SET Name = ?, MobileTelNo = ? WHERE ID = ?"),
        {QStringLiteral("王五"), QStringLiteral("13800000000"), reader});
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), 9);
    // Due dates around kToday pick the cases. Due today counts and due tomorrow does not. State 1
    // (renewed) due 3 days ago counts. States 2, 3 and 4 are closed and left out even though they
    // are 5 days late.
    const int dueToday = addLoan(database, k, item, reader, kToday);
    addLoan(database, k, item, reader, kToday.addDays(1));
    const int renewedLate = addLoan(database, k, item, reader, kToday.addDays(-3), 1);
    for (int closed : {2, 3, 4}) addLoan(database, k, item, reader, kToday.addDays(-5), closed);
    // No reader has the id reader + 100, so this loan, 10 days late, has no reader row to join.
    const int readerGone = addLoan(database, k, item, reader + 100, kToday.addDays(-10));

    OverdueLoans overdue(database, queryKindOf(kind));
    // The reference date is passed in, so the test does not depend on the real calendar.
    overdue.open(kToday);

    const QueryList& list = overdue.list();
    // Latest due first: dueToday (today), renewedLate (-3), readerGone (-10). The loan due
    // tomorrow and the closed ones are absent.
    QCOMPARE(column(list, QStringLiteral("Id")), (QVariantList{dueToday, renewedLate, readerGone}));
    QCOMPARE(list.value(0, QStringLiteral("DzName")).toString(), QStringLiteral("王五"));
    QCOMPARE(list.value(0, QStringLiteral("DZCode")).toString(), QStringLiteral("R1"));
    QCOMPARE(list.value(0, QStringLiteral("MobileTelNo")).toString(), QStringLiteral("13800000000"));
    const QString itemCode = kind == 0 ? QStringLiteral("TSCode") : QStringLiteral("QKCode");
    QCOMPARE(list.value(0, itemCode).toString(), QStringLiteral("C1"));
    QCOMPARE(list.value(0, QStringLiteral("YHRQ")).toDate(), kToday);
    // Row 2 is readerGone. It is still listed, but its reader name comes back null.
    QVERIFY(list.value(2, QStringLiteral("DzName")).isNull());
    // Besides the rows, the list's model carries the column labels and display formats, checked
    // here for the reader name and the JYYJ column.
    const platform::BatchTable& model = *overdue.list().model();
    QCOMPARE(model.displayLabel(model.columnOf(QStringLiteral("DzName"))), QStringLiteral("读者姓名"));
    QCOMPARE(model.displayFormat(model.columnOf(QStringLiteral("JYYJ"))), QStringLiteral("0.##"));
  }

  // The current reader's six lists, each with its own rows; a reader without any shows six
  // empty lists.
  void readerLists_data() { addEngineRows(); }
  void readerLists() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& books = kindOf(0);
    const auto& periodicals = kindOf(1);
    // Two readers: R1 gets every kind of record and R2 none, so R2 is the case that should leave
    // all tabs empty.
    const int reader = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), none());
    addReader(database, QStringLiteral("R2"), QStringLiteral("B2"), none());
    const int book = addItem(database, books, QStringLiteral("C1"), QStringLiteral("X1"), 9);
    const int issue = addItem(database, periodicals, QStringLiteral("P1"), QStringLiteral("Q1"), 9);
    // One open book loan due today, then three closed ones with states 2, 3 and 4 due 2, 3 and 4
    // days back. Only the three closed ones belong in the book history.
    addLoan(database, books, book, reader, kToday);
    for (int closed : {2, 3, 4}) addLoan(database, books, book, reader, kToday.addDays(-closed), closed);
    // One periodical loan in state 1 (on loan) and one in state 2, which goes to the periodical
    // history.
    addLoan(database, periodicals, issue, reader, kToday, 1);
    addLoan(database, periodicals, issue, reader, kToday, 2);
    // Book reservations in states 0, 1 and 2, each dated state days ahead, so every state shows up
    // once with a different date.
    for (int state : {0, 1, 2}) addReservation(database, books, book, reader, kToday.addDays(state), state);
    addReservation(database, periodicals, issue, reader, kToday, 0);

    ReaderLoanQuery query(database, stateAsText());
    // Opening reads the readers and fills every tab for the first reader, R1.
    query.open();

    QCOMPARE(query.readers().rowCount(), 2);
    QCOMPARE(query.readers().currentValue(QStringLiteral("Code")).toString(), QStringLiteral("R1"));
    QCOMPARE(query.tab(ReaderLoanQuery::BooksOnLoan).rowCount(), 1);
    QCOMPARE(query.tab(ReaderLoanQuery::BooksOnLoan).value(0, QStringLiteral("TsName")).toString(),
             QStringLiteral("书名C1"));
    QCOMPARE(texts(query.tab(ReaderLoanQuery::BookHistory), QStringLiteral("StateName")),
             (QStringList{QStringLiteral("归还"), QStringLiteral("丢失"), QStringLiteral("归还")}));
    QCOMPARE(query.tab(ReaderLoanQuery::PeriodicalsOnLoan).value(0, QStringLiteral("qknd")).toString(),
             QStringLiteral("2024"));
    QCOMPARE(query.tab(ReaderLoanQuery::PeriodicalHistory).rowCount(), 1);
    QCOMPARE(texts(query.tab(ReaderLoanQuery::BookReservations), QStringLiteral("StateName")),
             (QStringList{QStringLiteral("未借阅"), QStringLiteral("已借阅"), QStringLiteral("已取消")}));
    const QueryList& periodicalReservations = query.tab(ReaderLoanQuery::PeriodicalReservations);
    QCOMPARE(periodicalReservations.rowCount(), 1);
    // columnOf returns -1, so the periodical reservations list has no StateName column, unlike the
    // book reservations.
    QCOMPARE(periodicalReservations.model()->columnOf(QStringLiteral("StateName")), -1);

    // Moving the readers' current row to R2 is followed by followCurrentReader, which reloads the
    // tabs; R2 has no records, so every tab is empty.
    query.readers().model()->setCurrentRow(1);
    query.followCurrentReader();
    for (int tab = 0; tab < ReaderLoanQuery::TabCount; ++tab) QCOMPARE(query.tab(tab).rowCount(), 0);
  }

  // An advanced query narrows the readers; one the database refuses leaves the list closed
  // and every detail list empty.
  void readerCondition_data() { addEngineRows(); }
  void readerCondition() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int first = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), none());
    const int second = addReader(database, QStringLiteral("R2"), QStringLiteral("B2"), none());
    const int book = addItem(database, kindOf(0), QStringLiteral("C1"), QStringLiteral("X1"), 9);
    // Each reader has one book loan, so the BooksOnLoan tab shows one row whichever reader is
    // current.
    addLoan(database, kindOf(0), book, first, kToday);
    addLoan(database, kindOf(0), book, second, kToday);
    ReaderLoanQuery query(database, stateAsText());
    query.open();

    // The condition is an SQL fragment on the reader columns. On success the readers narrow to R2
    // and the tabs follow the new current reader.
    QVERIFY(query.applyCondition(QStringLiteral("Code = 'R2'")));
    QCOMPARE(column(query.readers(), QStringLiteral("ID")), (QVariantList{second}));
    QCOMPARE(query.tab(ReaderLoanQuery::BooksOnLoan).rowCount(), 1);

    // A condition the database rejects makes applyCondition return false; the readers list is then
    // closed with no rows, and the tabs are emptied with it.
    QVERIFY(!query.applyCondition(QStringLiteral("NoSuchColumn = 1")));
    QVERIFY(!query.readers().isOpen());
    QCOMPARE(query.readers().rowCount(), 0);
    QCOMPARE(query.tab(ReaderLoanQuery::BooksOnLoan).rowCount(), 0);
  }

  // A book class shows its own books and those of the classes below it; an item's lists show
  // posted vouchers only, and its loans with their readers.
  void bookClassesAndLists_data() { addEngineRows(); }
  void bookClassesAndLists() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const QString addClass =
        QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) VALUES (?, ?, ?, ?)");
    // The class tree comes from LvCode and ParentLvCode: 01 is the root, 0102 and 0103 are its
    // children and 010201 sits under 0102.
    run(database, addClass, {QStringLiteral("01"), QString(), QStringLiteral("A"), QStringLiteral("总类")});
    run(database, addClass,
        {QStringLiteral("0102"), QStringLiteral("01"), QStringLiteral("A2"), QStringLiteral("二")});
    run(database, addClass,
        {QStringLiteral("010201"), QStringLiteral("0102"), QStringLiteral("A21"), QStringLiteral("三")});
    run(database, addClass,
        {QStringLiteral("0103"), QStringLiteral("01"), QStringLiteral("A3"), QStringLiteral("四")});
    const auto& books = kindOf(0);
    // inClass lies in 0102, below in 010201 and beside in 0103. Only inClass also gets a TypeId,
    // which the list needs for its typeName text.
    const int inClass = addItem(database, books, QStringLiteral("C1"), QStringLiteral("X1"), 1);
    const int below = addItem(database, books, QStringLiteral("C2"), QStringLiteral("X2"), 1);
    const int beside = addItem(database, books, QStringLiteral("C3"), QStringLiteral("X3"), 1);
    const QString file = QStringLiteral("UPDATE TSDA SET TypeCode = ? WHERE ID = ?");
    run(database, file, {QStringLiteral("0102"), inClass});
    run(database,
        QStringLiteral(
            "UPDATE TSDA SET TypeId = (SELECT Id FROM BookTypeDetail WHERE LvCode = '0102') WHERE ID = ?"),
        {inClass});
    run(database, file, {QStringLiteral("010201"), below});
    run(database, file, {QStringLiteral("0103"), beside});
    const QString accession =
        QStringLiteral("INSERT INTO tsrk (djbh, BarCode, rksl, State) VALUES (?, ?, 1, ?)");
    // Accession vouchers match the item by BarCode and withdrawals by TSId. State 1 marks the
    // posted voucher and state 0 the one that should stay hidden.
    run(database, accession, {QStringLiteral("RK1"), QStringLiteral("X1"), 1});
    run(database, accession, {QStringLiteral("RK2"), QStringLiteral("X1"), 0});
    const QString withdrawal =
        QStringLiteral("INSERT INTO tszx (djbh, TSId, ZXSL, State) VALUES (?, ?, 1, ?)");
    run(database, withdrawal, {QStringLiteral("ZX1"), inClass, 1});
    run(database, withdrawal, {QStringLiteral("ZX2"), inClass, 0});
    const int reader = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), none());
    // One open loan, one closed in state 2 and one reservation in state 0 on inClass; they fill
    // the OnLoan, History and Reservations tabs.
    addLoan(database, books, inClass, reader, kToday);
    addLoan(database, books, inClass, reader, kToday, 2);
    addReservation(database, books, inClass, reader, kToday, 0);

    ItemLoanQuery query(database, circulation::bookQueries());
    query.open();
    // Class row 0 is 01, and all three items lie under it.
    QCOMPARE(query.items().rowCount(), 3);  // the first class holds them all

    // Row 1 of the class list is 0102. It lists inClass and the item of its sub-class 010201, and
    // the tabs follow inClass as the first and current item.
    query.selectClass(1);  // 0102
    QCOMPARE(column(query.items(), QStringLiteral("ID")), (QVariantList{inClass, below}));
    QCOMPARE(query.items().currentValue(QStringLiteral("ID")).toInt(), inClass);
    QCOMPARE(texts(query.tab(ItemLoanQuery::Accessions), QStringLiteral("djbh")),
             QStringList{QStringLiteral("RK1")});
    QCOMPARE(texts(query.tab(ItemLoanQuery::Withdrawals), QStringLiteral("djbh")),
             QStringList{QStringLiteral("ZX1")});
    QCOMPARE(query.tab(ItemLoanQuery::OnLoan).value(0, QStringLiteral("DZCode")).toString(),
             QStringLiteral("R1"));
    QCOMPARE(texts(query.tab(ItemLoanQuery::History), QStringLiteral("StateName")),
             QStringList{QStringLiteral("归还")});
    QCOMPARE(texts(query.tab(ItemLoanQuery::Reservations), QStringLiteral("StateName")),
             QStringList{QStringLiteral("未借阅")});
    // typeName is built as "[code]name" from the class found through TypeId, here code A2 and name
    // 二.
    QCOMPARE(query.items().value(0, QStringLiteral("typeName")).toString(), QStringLiteral("[A2]二"));

    // Row 3 is 0103, which holds only beside. beside has no vouchers, so its accession tab is
    // empty.
    query.selectClass(3);  // 0103
    QCOMPARE(column(query.items(), QStringLiteral("ID")), (QVariantList{beside}));
    QCOMPARE(query.tab(ItemLoanQuery::Accessions).rowCount(), 0);
  }

  // The condition editor names the list's columns: the list's own class name too, written as
  // the statement makes it. A condition refused closes the list; a good one keeps
  // the class filter.
  void bookCondition_data() { addEngineRows(); }
  void bookCondition() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Two root classes, 01 and 02. C1 and C2 go into 01 and C3 into 02, so class row 0 never shows
    // C3.
    run(database, QStringLiteral("INSERT INTO BookTypeDetail (LvCode, Code, Name) VALUES ('01', 'A', '甲')"),
        {});
    run(database, QStringLiteral("INSERT INTO BookTypeDetail (LvCode, Code, Name) VALUES ('02', 'B', '乙')"),
        {});
    const auto& books = kindOf(0);
    for (const char* code : {"C1", "C2", "C3"}) {
      const int id = addItem(database, books, QLatin1String(code), QLatin1String(code), 1);
      run(database, QStringLiteral("UPDATE TSDA SET TypeCode = ? WHERE ID = ?"),
          {QLatin1String(code) == QLatin1String("C3") ? QStringLiteral("02") : QStringLiteral("01"), id});
    }
    ItemLoanQuery query(database, circulation::bookQueries());
    query.open();
    // Conditions on the book list qualify columns with "a.", and the condition editor uses this
    // prefix.
    QCOMPARE(query.conditionPrefix(), QStringLiteral("a."));

    // TypeId is set only after open. The condition below can match it only because applyCondition
    // reads from the database again.
    run(database,
        QStringLiteral("UPDATE TSDA SET TypeId = (SELECT Id FROM BookTypeDetail WHERE LvCode = '01') WHERE "
                       "Code = 'C1'"),
        {});
    // Only C1 has a TypeId, so only its typeName contains the class name 甲.
    QVERIFY(query.applyCondition(QStringLiteral("a.typeName LIKE '%甲%'")));
    QCOMPARE(texts(query.items(), QStringLiteral("Code")), QStringList{QStringLiteral("C1")});

    // A rejected condition closes the item list, and the detail tabs are emptied with it.
    QVERIFY(!query.applyCondition(QStringLiteral("a.NoSuchColumn = 1")));
    QVERIFY(!query.items().isOpen());
    QCOMPARE(query.tab(ItemLoanQuery::OnLoan).rowCount(), 0);

    // A good condition reopens the list within the class still selected. Class 01 minus C1 leaves
    // C2, and C3 stays out because it belongs to 02. The class row stays 0.
    QVERIFY(query.applyCondition(QStringLiteral("a.Code <> 'C1'")));
    QCOMPARE(texts(query.items(), QStringLiteral("Code")), QStringList{QStringLiteral("C2")});
    QCOMPARE(query.classes().model()->currentRow(), 0);
  }

  // A periodical class shows the issues whose class text begins with "[code]name"; with no
  // class at all only issues without a class text show.
  void periodicalClasses_data() { addEngineRows(); }
  void periodicalClasses() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& periodicals = kindOf(1);
    const int first = addItem(database, periodicals, QStringLiteral("P1"), QStringLiteral("Q1"), 1);
    const int second = addItem(database, periodicals, QStringLiteral("P2"), QStringLiteral("Q2"), 1);
    const int loose = addItem(database, periodicals, QStringLiteral("P3"), QStringLiteral("Q3"), 1);
    const QString file = QStringLiteral("UPDATE QKDA SET TypeName = ? WHERE ID = ?");
    // Periodicals carry their class as text in QKDA.TypeName in the form "[code]name". The third
    // issue gets an empty class text.
    run(database, file, {QStringLiteral("[K1]文学"), first});
    run(database, file, {QStringLiteral("[K2]科学"), second});
    run(database, file, {QString(QLatin1String("")), loose});

    // Before any BookType row exists, the list shows only the issue with the empty class text.
    ItemLoanQuery without(database, circulation::periodicalQueries());
    without.open();
    QCOMPARE(column(without.items(), QStringLiteral("ID")), (QVariantList{loose}));

    const QString addClass = QStringLiteral("INSERT INTO BookType (Code, Name) VALUES (?, ?)");
    run(database, addClass, {QStringLiteral("K1"), QStringLiteral("文学")});
    run(database, addClass, {QStringLiteral("K2"), QStringLiteral("科学")});
    // A new query is opened after the classes exist. Class row 0 is K1 and lists only the issue
    // marked "[K1]文学"; row 1 lists the "[K2]科学" issue.
    ItemLoanQuery query(database, circulation::periodicalQueries());
    query.open();
    QCOMPARE(column(query.items(), QStringLiteral("ID")), (QVariantList{first}));
    query.selectClass(1);
    QCOMPARE(column(query.items(), QStringLiteral("ID")), (QVariantList{second}));
    // Periodical conditions take no column prefix, unlike the "a." of the book list.
    QCOMPARE(query.conditionPrefix(), QString());
  }
};

// The query classes need no widgets, so a GUI-less application is enough. The moc include is
// needed because the test class, declared with Q_OBJECT, lives in this source file.
QTEST_GUILESS_MAIN(TestLoanQueries)
#include "tst_loanqueries.moc"
