/*
 * Tests how the book order window lists and adds orders, against a fresh test database per case.
 * The namespace helpers insert rows straight into TSDG, read single fields back, count rows and
 * collect the DGBH values a DocumentList shows. Each test builds a DocumentList on
 * books::BookOrders::orderWindow(), opens it for a period with open(from, to), then either appends
 * and saves an order or compares what was listed.
 */
#include <QTest>

#include "books/orders/BookOrders.h"
#include "documents/DocumentList.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using db::Query;
using documents::DocumentList;

namespace {

// Fixed dates keep every run alike: today is the date appended orders take, and monthAgo to today
// is the period opened.
const QDate today(2026, 3, 15);
const QDate monthAgo(2026, 2, 15);

// Every inserted order gets Name '图书', DGSL 10 and DGRY '李四'; only the number, date and State
// vary.
void addOrder(const db::Database& database, const QString& number, int state, const QDate& date) {
  Query(database, QStringLiteral("INSERT INTO TSDG (DGBH, Name, DGSL, DGRQ, DGRY, State) "
                                 "VALUES (?, '图书', 10, ?, '李四', ?)"))
      .add(number)
      .add(date)
      .add(state)
      .exec();
}

// The field is pasted into the SQL text with arg, so callers pass only column names written in
// this file.
QVariant orderValue(const db::Database& database, const QString& number, const QString& field) {
  return Query(database, QStringLiteral("SELECT %1 FROM TSDG WHERE DGBH = ?").arg(field))
      .add(number)
      .scalar();
}

int count(const db::Database& database, const QString& statement) {
  return Query(database, statement).scalar().toInt();
}

// Reads the rows in the list's own order, so a comparison checks order as well as which numbers
// appear.
QStringList numbersListed(const DocumentList& list, const QString& numberColumn) {
  QStringList numbers;
  for (int row = 0; row < list.rows().rowCount(); ++row)
    numbers.append(list.value(row, numberColumn).toString());
  return numbers;
}

}  // namespace

// The book orders as their windows list and add them.
class BookOrdersTest : public QObject {
  Q_OBJECT

 private slots:
  void addedOrderTakesNumberOperatorDateAndDefaults_data() { testsupport::addEngineRows(); }
  void addedOrderTakesNumberOperatorDateAndDefaults() {
    LIBRARY_TEST_DATABASE(fixture);
    DocumentList list(fixture.database(), books::BookOrders::orderWindow());
    list.open(monthAgo, today);
    // append returns the new row's index, and that row becomes the current one.
    const int row = list.append(today, QStringLiteral("张三"));
    QCOMPARE(row, list.currentRow());
    QVERIFY(list.hasPendingChanges());
    // Appending alone writes nothing to TSDG; the row reaches the table only through save.
    QCOMPARE(count(fixture.database(), QStringLiteral("SELECT count(*) FROM TSDG")), 0);
    QVERIFY2(list.save(), qPrintable(list.lastError()));

    // The expected number begins with today's digits, 20260315, and ends in 0001 for the first
    // order appended.
    const QString number = QStringLiteral("202603150001");
    QCOMPARE(orderValue(fixture.database(), number, QStringLiteral("DGRY")).toString(),
             QStringLiteral("张三"));
    // No WHERE is needed because the saved order is the only row in the table.
    QCOMPARE(Query(fixture.database(), QStringLiteral("SELECT DGRQ FROM TSDG")).scalar().toDate(), today);
    QCOMPARE(orderValue(fixture.database(), number, QStringLiteral("State")).toInt(), 0);
    QCOMPARE(orderValue(fixture.database(), number, QStringLiteral("WCSL")).toInt(), 0);
    // Field names are ASCII and read as Latin-1, while the expected values are UTF-8 literals.
    for (const auto& [field, value] : {std::pair{"TSKB", "16开"},
                                       {"TSBC", "第一版"},
                                       {"TSYZ", "中文"},
                                       {"TSZD", "平装"},
                                       {"TSDJ", "黑白"}})
      QCOMPARE(orderValue(fixture.database(), number, QString::fromLatin1(field)).toString(),
               QString::fromUtf8(value));
  }

  void listHoldsOpenOrdersAndClosedOnesOfThePeriod_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("listed");
    for (const char* engine : {"sqlite", "postgres"}) {
      const auto tag = [engine](const char* name) { return QByteArray(engine) + ':' + name; };
      // Order 4 lies on the first day and order 5 on the last, so both are listed; order 3, one
      // day early, and order 6, one day late, are not.
      QTest::newRow(tag("both ends included"))
          << QDate(2026, 1, 10) << QDate(2026, 2, 10) << QStringList{"1", "2", "4", "5"};
      // With the start after the end no period date qualifies, so only orders 1 and 2, in states 0
      // and 1, are listed.
      QTest::newRow(tag("start after end: open orders only"))
          << QDate(2026, 3, 1) << QDate(2026, 1, 1) << QStringList{"1", "2"};
    }
  }
  void listHoldsOpenOrdersAndClosedOnesOfThePeriod() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, listed);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Orders 1 and 2 are dated outside every period tested, so they can be listed only because of
    // their state.
    addOrder(database, QStringLiteral("1"), 0, QDate(2025, 1, 1));
    addOrder(database, QStringLiteral("2"), 1, QDate(2025, 1, 1));
    addOrder(database, QStringLiteral("3"), 2, QDate(2026, 1, 9));
    addOrder(database, QStringLiteral("4"), 2, QDate(2026, 1, 10));
    addOrder(database, QStringLiteral("5"), 3, QDate(2026, 2, 10));
    addOrder(database, QStringLiteral("6"), 3, QDate(2026, 2, 11));
    DocumentList list(database, books::BookOrders::orderWindow());
    list.open(from, to);
    QCOMPARE(numbersListed(list, QStringLiteral("DGBH")), listed);
  }
};

QTEST_GUILESS_MAIN(BookOrdersTest)
#include "tst_bookorders.moc"
