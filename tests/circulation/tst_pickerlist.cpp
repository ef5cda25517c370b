/*
 * Checks PickerList, the read-only list behind the circulation pickers, on each database engine:
 * which Readers, TSDA and QKDA columns a listing reads, the order of its rows, how the current
 * row's values are found by field name, and what the find dialog offers. The helpers insert rows
 * straight through db::Query, and column() reads one field back as display text for every row. The
 * later tests show three more behaviours: open() reads a listing once and keeps it, the rows after
 * the first 500 arrive while the event loop runs, and a failed read leaves the list closed, lets
 * the next open() try again and puts SQLite's cache_size back at the large value.
 */
#include <QDate>
#include <QTest>

#include "circulation/pickers/PickerList.h"
#include "common/lookup/LookupSearch.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/TestDatabase.h"

using circulation::PickerList;
using circulation::PickerListing;

namespace {

// Each reader gets the same birth date, a 12.5 deposit and a photo, password and phone number, so
// the tests can check which of these columns the listing reads; the name is the fixed prefix
// followed by the code.
void addReader(const db::Database& database, const QString& code, const QVariant& state,
               const QVariant& typeId) {
  // The birth date goes through db::dateParameter with the database's dialect, so each engine
  // stores it in the form its date column takes and it reads back as a QDate.
  db::Query(database,
            QStringLiteral("INSERT INTO Readers (Code, Name, State, TypeId, CSRQ, YJJE, Photo, Pass, TelNo) "
                           "VALUES (:code, :name, :state, :type, :born, 12.5, :photo, 'secret', '555')"))
      .bind(QStringLiteral(":code"), code)
      .bind(QStringLiteral(":name"), QStringLiteral("读者") + code)
      .bind(QStringLiteral(":state"), state)
      .bind(QStringLiteral(":type"), typeId)
      .bind(QStringLiteral(":born"), db::dateParameter(database.dialect(), QDate(1990, 5, 6)))
      .bind(QStringLiteral(":photo"), QByteArray("\x02jpeg", 5))
      .exec();
}

// Code is "C" before the barcode, so barcode B1 gives code CB1; copies fills KCZL and is one by
// default.
void addBook(const db::Database& database, const QString& typeCode, const QString& barCode, int copies = 1) {
  db::Query(database, QStringLiteral("INSERT INTO TSDA (Code, BarCode, Name, TypeCode, KCZL) "
                                     "VALUES (:code, :barcode, '书', :type, :copies)"))
      .bind(QStringLiteral(":code"), QStringLiteral("C") + barCode)
      .bind(QStringLiteral(":barcode"), barCode)
      .bind(QStringLiteral(":type"), typeCode)
      .bind(QStringLiteral(":copies"), copies)
      .exec();
}

// Code joins barcode, year and issue, so Q1, 2020 and 3 give Q120203; every issue gets QKZQH '9'.
void addIssue(const db::Database& database, const QString& barCode, const QString& year,
              const QString& issue) {
  db::Query(database, QStringLiteral("INSERT INTO QKDA (Code, BarCode, Name, QKND, QKQH, QKZQH) "
                                     "VALUES (:code, :barcode, '刊', :year, :issue, '9')"))
      .bind(QStringLiteral(":code"), barCode + year + issue)
      .bind(QStringLiteral(":barcode"), barCode)
      .bind(QStringLiteral(":year"), year)
      .bind(QStringLiteral(":issue"), issue)
      .exec();
}

// SQLite's page cache, in KiB (negative) or pages, which a read of a whole table makes small
// for its length only; nothing on PostgreSQL.
QVariant pageCacheSize(const db::Database& database) {
  if (database.isPostgres()) return {};
  return db::Query(database, QStringLiteral("PRAGMA cache_size")).scalar().toInt();
}

// -65536 means 65536 KiB by SQLite's sign rule; on PostgreSQL this and pageCacheSize both give a
// null QVariant, so the comparisons hold on either engine.
QVariant largePageCache(const db::Database& database) {
  return database.isPostgres() ? QVariant() : QVariant(-65536);
}

// Reads through the model's display text, so numbers come back as they are shown, such as 12.5 for
// the deposit.
QStringList column(const PickerList& list, const QString& field) {
  QStringList values;
  for (int row = 0; row < list.rowCount(); ++row)
    values.append(list.model()->displayText(row, list.model()->columnOf(field)));
  return values;
}

}  // namespace

class TestPickerList : public QObject {
  Q_OBJECT

 private slots:
  void readersWithCategoryAndState_data() { testsupport::addEngineRows(); }
  void readersWithCategoryAndState() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Inserted out of order and with one code in lower case, with states 2, 0, 4, null and 7 and
    // categories 1, 99 and null, so that every way a state or category name can be missing is
    // covered.
    addReader(database, QStringLiteral("R03"), 2, 1);
    addReader(database, QStringLiteral("R01"), 0, 99);  // its category is gone
    addReader(database, QStringLiteral("r04"), 4, 1);
    addReader(database, QStringLiteral("R02"), QVariant(), QVariant());
    addReader(database, QStringLiteral("R05"), 7, 1);

    PickerList list(database, PickerListing::readers());
    list.open();
    QCOMPARE(column(list, QStringLiteral("Code")),
             QStringList({"R01", "R02", "R03", "r04", "R05"}));  // by number, letter case aside
    // Category 99 and a null category both show an empty name, and the rest are category 1.
    QCOMPARE(column(list, QStringLiteral("TypeName")),
             QStringList({"", "", "普通读者", "普通读者", "普通读者"}));
    // In code order the states are 0, null, 2, 4 and 7: 0, 2 and 4 get names, while null and the
    // unknown 7 show empty.
    QCOMPARE(column(list, QStringLiteral("StateName")), QStringList({"正常", "", "暂停", "注销", ""}));
    QCOMPARE(column(list, QStringLiteral("YJJE")).first(), QStringLiteral("12.5"));
    // These columns exist in Readers, but the listing leaves them unread, so the model has no
    // column for them.
    for (const char* unread : {"Photo", "Pass", "TelNo"}) QCOMPARE(list.model()->columnOf(unread), -1);

    // Row 2 of the sorted list is R03 with state 2; field names match in any letter case, as csrq
    // and STATE show.
    list.setCurrentRow(2);
    QCOMPARE(list.currentValue(QStringLiteral("csrq")).toDate(), QDate(1990, 5, 6));
    QCOMPARE(list.currentValue(QStringLiteral("STATE")).toInt(), 2);
    QVERIFY(list.currentValue(QStringLiteral("NoSuchField")).isNull());

    // The find dialog offers the read columns with Chinese titles, not the computed state.
    const QStringList offered = common::LookupSearch(list.model()).items();
    for (const char* title : {"编号", "姓名", "读者分类", "条型编码", "押金"})
      QVERIFY2(offered.contains(QString::fromUtf8(title)), title);
    QVERIFY(!offered.contains(QStringLiteral("状态")));
    QVERIFY(!offered.contains(QStringLiteral("Email")));
  }

  void booksByClassAndBarcode_data() { testsupport::addEngineRows(); }
  void booksByClassAndBarcode() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // The list is sorted by class and then by barcode: 0101's B9 comes first, then 0102's B1 and
    // B2.
    addBook(database, QStringLiteral("0102"), QStringLiteral("B2"));
    addBook(database, QStringLiteral("0101"), QStringLiteral("B9"));
    addBook(database, QStringLiteral("0102"), QStringLiteral("B1"));
    PickerList list(database, PickerListing::books());
    list.open();
    QCOMPARE(column(list, QStringLiteral("barcode")), QStringList({"B9", "B1", "B2"}));
    list.setCurrentRow(1);
    QCOMPARE(list.currentValue(QStringLiteral("BarCode")).toString(), QStringLiteral("B1"));
    QCOMPARE(list.currentValue(QStringLiteral("code")).toString(), QStringLiteral("CB1"));
    // addBook inserts no ID, so a positive value shows that the key the database assigned is read
    // as well.
    QVERIFY(list.currentValue(QStringLiteral("ID")).toInt() > 0);
  }

  // Exactly the engine's own order by class and barcode, whatever the letter case, with books
  // of no class and many books of one class, also for the rows that follow the first ones.
  void booksInTheEnginesOwnOrder_data() { testsupport::addEngineRows(); }
  void booksInTheEnginesOwnOrder() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Six classes in turn, among them two that differ only in letter case and a null one, so both
    // the engine's collation and its place for nulls matter.
    const QList<QVariant> classes = {QStringLiteral("0102"), QVariant(QMetaType(QMetaType::QString)),
                                     QStringLiteral("a1"),   QStringLiteral("A1"),
                                     QStringLiteral("0101"), QStringLiteral("b")};
    {
      db::Transaction transaction(database);
      // 1200 books is more than the 500 rows shown first. The digits are n * 7919 modulo 1200,
      // padded to four; 7919 shares no factor with 1200, so each of 0000 to 1199 appears once in
      // scrambled order (n = 1 gives X0719), and every third book has a lower-case x.
      for (int n = 0; n < 1200; ++n) {
        const QString barCode = QStringLiteral("%1%2")
                                    .arg(n % 3 == 0 ? 'x' : 'X')
                                    .arg((n * 7919) % 1200, 4, 10, QLatin1Char('0'));
        // The null class turns into an empty string here, so the update just below makes it a real
        // NULL.
        addBook(database, classes.at(n % classes.size()).toString(), barCode);
        if (classes.at(n % classes.size()).isNull())
          db::Query(database, QStringLiteral("UPDATE TSDA SET TypeCode = NULL WHERE BarCode = :barcode"))
              .bind(QStringLiteral(":barcode"), barCode)
              .exec();
      }
      transaction.commit();
    }
    QStringList expected;
    // The expected order comes from each engine's own ORDER BY, so the list must match that
    // engine's collation and null placement and not one fixed rule.
    db::Query order(database, QStringLiteral("SELECT BarCode FROM TSDA ORDER BY TypeCode, BarCode"));
    for (order.exec(); order.next();) expected.append(order.text(QStringLiteral("BarCode")));

    PickerList list(database, PickerListing::books());
    list.open();
    // The first rows show before the others are read.
    QCOMPARE(list.model()->rowCount(), 500);
    // Right after open() only the first 500 rows are in, and reading goes on.
    QVERIFY(list.model()->isReading());
    // QTRY_VERIFY runs the event loop until the rest is read, within its default timeout.
    QTRY_VERIFY(!list.model()->isReading());
    QCOMPARE(column(list, QStringLiteral("barcode")), expected);
  }

  void issuesByBarcodeYearAndIssue_data() { testsupport::addEngineRows(); }
  void issuesByBarcodeYearAndIssue() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Sorted by barcode, year and issue, the rows are Q1 2020 3, Q1 2021 1, Q1 2021 2 and then Q2
    // 2020 1, as the codes built by addIssue show.
    addIssue(database, QStringLiteral("Q2"), QStringLiteral("2020"), QStringLiteral("1"));
    addIssue(database, QStringLiteral("Q1"), QStringLiteral("2021"), QStringLiteral("2"));
    addIssue(database, QStringLiteral("Q1"), QStringLiteral("2021"), QStringLiteral("1"));
    addIssue(database, QStringLiteral("Q1"), QStringLiteral("2020"), QStringLiteral("3"));
    PickerList list(database, PickerListing::periodicals());
    list.open();
    QCOMPARE(column(list, QStringLiteral("code")), QStringList({"Q120203", "Q120211", "Q120212", "Q220201"}));
    QCOMPARE(column(list, QStringLiteral("QKZQH")), QStringList({"9", "9", "9", "9"}));
  }

  // What changes after the first reading shows only after a restart.
  void readOnce_data() { testsupport::addEngineRows(); }
  void readOnce() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Two copies, so the KCZL read at the first open is 2.
    addBook(database, QStringLiteral("01"), QStringLiteral("B1"), 2);
    PickerList list(database, PickerListing::books());
    list.open();
    addBook(database, QStringLiteral("01"), QStringLiteral("B2"));
    db::Query(database, QStringLiteral("UPDATE TSDA SET KCZL = 5")).exec();
    // The second open() does not read again, so B2 and the KCZL of 5 stay out of the list.
    list.open();
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.currentValue(QStringLiteral("KCZL")).toInt(), 2);
  }

  // A list that could not be read stays unread, and the next open reads it.
  void failedReadIsTriedAgain_data() { testsupport::addEngineRows(); }
  void failedReadIsTriedAgain() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addIssue(database, QStringLiteral("Q1"), QStringLiteral("2020"), QStringLiteral("1"));
    // With QKDA renamed away the periodicals listing cannot be read, and open() throws
    // db::DbError.
    database.execute(QStringLiteral("ALTER TABLE QKDA RENAME TO QKDA_Away"));
    PickerList list(database, PickerListing::periodicals());
    QVERIFY_THROWS_EXCEPTION(db::DbError, list.open());
    QVERIFY(!list.isOpen());
    QCOMPARE(pageCacheSize(database), largePageCache(database));
    // Once the table has its name back, the next open() reads the one issue.
    database.execute(QStringLiteral("ALTER TABLE QKDA_Away RENAME TO QKDA"));
    list.open();
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(pageCacheSize(database), largePageCache(database));
  }
};

QTEST_MAIN(TestPickerList)
#include "tst_pickerlist.moc"
