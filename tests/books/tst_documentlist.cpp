/*
 * Tests DocumentList on two windows, the book order window and the stock voucher window from
 * StockVoucherFixture. They cover appending with drawn numbers, deleting, the editor state per
 * document state, termination, saving, and posting and reversing stock. Each case opens its own
 * test database, and fixture.openAnother() gives a second connection that plays another
 * workstation changing rows after a window opened. Changes stay pending in the window until save;
 * post saves first and then checks.
 */
#include <QTest>

#include "StockVoucherFixture.h"
#include "books/documents/DocumentList.h"
#include "books/orders/BookOrders.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using books::DocumentEditorState;
using books::DocumentList;
using bookstest::addBook;
using bookstest::copiesOf;
using bookstest::CopiesPosting;
using bookstest::stockVouchers;
using bookstest::voucherState;
using db::Query;

namespace {

// today is the date of appended orders and the default order date, and monthAgo to today is the
// period every test opens.
const QDate today(2026, 3, 15);
const QDate monthAgo(2026, 2, 15);

// RETURNING Id makes the insert give back the new row's key, which scalar reads.
int addOrder(const db::Database& database, const QString& number, int state, const QDate& date = today) {
  return Query(database, QStringLiteral("INSERT INTO TSDG (DGBH, Name, DGSL, DGRQ, DGRY, State) "
                                        "VALUES (?, '图书', 10, ?, '李四', ?) RETURNING Id"))
      .add(number)
      .add(date)
      .add(state)
      .scalar()
      .toInt();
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

// Reads rows in the list's order, so a comparison checks order as well as which numbers appear.
QStringList numbersListed(const DocumentList& list, const QString& numberColumn) {
  QStringList numbers;
  for (int row = 0; row < list.rows().rowCount(); ++row)
    numbers.append(list.value(row, numberColumn).toString());
  return numbers;
}

}  // namespace

class DocumentListTest : public QObject {
  Q_OBJECT

 private slots:
  void addedOrderTakesNumberOperatorDateAndDefaults_data() { testsupport::addEngineRows(); }
  void addedOrderTakesNumberOperatorDateAndDefaults() {
    LIBRARY_TEST_DATABASE(fixture);
    DocumentList list(fixture.database(), books::BookOrders::orderWindow());
    list.open(monthAgo, today);
    // The new row becomes current, and nothing reaches TSDG until save succeeds.
    const int row = list.append(today, QStringLiteral("张三"));
    QCOMPARE(row, list.currentRow());
    QVERIFY(list.hasPendingChanges());
    QCOMPARE(count(fixture.database(), QStringLiteral("SELECT count(*) FROM TSDG")), 0);
    QVERIFY2(list.save(), qPrintable(list.lastError()));

    // The expected number begins with today's digits, 20260315, and ends in 0001 for the first
    // order.
    const QString number = QStringLiteral("202603150001");
    QCOMPARE(orderValue(fixture.database(), number, QStringLiteral("DGRY")).toString(),
             QStringLiteral("张三"));
    // No WHERE is needed because the saved order is the only row.
    QCOMPARE(Query(fixture.database(), QStringLiteral("SELECT DGRQ FROM TSDG")).scalar().toDate(), today);
    QCOMPARE(orderValue(fixture.database(), number, QStringLiteral("State")).toInt(), 0);
    QCOMPARE(orderValue(fixture.database(), number, QStringLiteral("WCSL")).toInt(), 0);
    for (const auto& [field, value] : {std::pair{"TSKB", "16开"},
                                       {"TSBC", "第一版"},
                                       {"TSYZ", "中文"},
                                       {"TSZD", "平装"},
                                       {"TSDJ", "黑白"}})
      QCOMPARE(orderValue(fixture.database(), number, QString::fromLatin1(field)).toString(),
               QString::fromUtf8(value));
  }

  // A number once drawn is never given back: a new order deleted before 保存 leaves a gap.
  void deletedNewOrderLeavesAGapAndNothingPending_data() { testsupport::addEngineRows(); }
  void deletedNewOrderLeavesAGapAndNothingPending() {
    LIBRARY_TEST_DATABASE(fixture);
    DocumentList list(fixture.database(), books::BookOrders::orderWindow());
    list.open(monthAgo, today);
    list.append(today, QStringLiteral("张三"));
    // The unsaved row is dropped from the window, so there is nothing left to write.
    QCOMPARE(list.removeCurrent(), DocumentList::Removal::Removed);
    QVERIFY(!list.hasPendingChanges());
    list.append(today, QStringLiteral("张三"));
    QVERIFY(list.save());
    // Only the second order is saved and listed, and it carries 0002 because 0001 went to the
    // deleted one.
    QCOMPARE(numbersListed(list, QStringLiteral("DGBH")), QStringList{QStringLiteral("202603150002")});
  }

  void listHoldsOpenOrdersAndClosedOnesOfThePeriod_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("listed");
    for (const char* engine : {"sqlite", "postgres"}) {
      const auto tag = [engine](const char* name) { return QByteArray(engine) + ':' + name; };
      QTest::newRow(tag("both ends included"))
          << QDate(2026, 1, 10) << QDate(2026, 2, 10) << QStringList{"1", "2", "4", "5"};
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

  void deletingNeedsStateZero_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("deleted");
    for (const char* engine : {"sqlite", "postgres"})
      for (int state : {0, 1, 2, 3})
        QTest::newRow(QByteArray(engine) + ":state " + QByteArray::number(state)) << state << (state == 0);
  }
  void deletingNeedsStateZero() {
    QFETCH(int, state);
    QFETCH(bool, deleted);
    LIBRARY_TEST_DATABASE(fixture);
    addOrder(fixture.database(), QStringLiteral("1"), state);
    DocumentList list(fixture.database(), books::BookOrders::orderWindow());
    list.open(monthAgo, today);
    // The single order opened is the current row, so removeCurrent acts on it.
    QCOMPARE(list.removeCurrent(), deleted ? DocumentList::Removal::Removed : DocumentList::Removal::Refused);
    if (!deleted) QCOMPARE(list.lastError(), QStringLiteral("订单已执行，不可删除！"));
    // save is called in both cases, and the row count shows whether the deletion reached the
    // table.
    QVERIFY(list.save());
    QCOMPARE(count(fixture.database(), QStringLiteral("SELECT count(*) FROM TSDG")), deleted ? 0 : 1);
  }

  void deletingOnAnEmptyListDoesNothing() {
    // A default db::Database on a window never opened: with no rows there is no current row, so
    // removeCurrent reports Nothing and append returns -1.
    DocumentList list(db::Database(), books::BookOrders::orderWindow());
    QCOMPARE(list.removeCurrent(), DocumentList::Removal::Nothing);
    QCOMPARE(list.append(today, QStringLiteral("张三")), -1);
  }

  void editorsFollowTheState_data() {
    QTest::addColumn<bool>("orders");
    QTest::addColumn<int>("state");  // -1: no document
    // In the table below, the order window keeps editors enabled at state 1 while showing stop,
    // but the voucher window disables them at state 1; orders in states 2 and 3 are read-only.
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("stopShown");
    for (const char* engine : {"sqlite", "postgres"}) {
      const auto row = [engine](const char* name) -> QTestData& {
        return QTest::newRow(QByteArray(engine) + ':' + name);
      };
      row("order, none") << true << -1 << false << false;
      row("order 0") << true << 0 << true << false;
      row("order 1") << true << 1 << true << true;
      row("order 2") << true << 2 << false << true;
      row("order 3") << true << 3 << false << true;
      row("voucher, none") << false << -1 << false << false;
      row("voucher 0") << false << 0 << true << false;
      row("voucher 1") << false << 1 << false << true;
    }
  }
  void editorsFollowTheState() {
    QFETCH(bool, orders);
    QFETCH(int, state);
    QFETCH(bool, enabled);
    QFETCH(bool, stopShown);
    LIBRARY_TEST_DATABASE(fixture);
    // A state of -1 inserts nothing, so the window opens empty.
    if (state >= 0 && orders) addOrder(fixture.database(), QStringLiteral("1"), state);
    if (state >= 0 && !orders)
      bookstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 1, state, today);
    DocumentList list(fixture.database(), orders ? books::BookOrders::orderWindow() : stockVouchers());
    list.open(monthAgo, today);
    // The extra parentheses keep the commas of the designated initializer from splitting the
    // macro's arguments.
    QCOMPARE(list.editorState(), (DocumentEditorState{.editorsEnabled = enabled, .stopVisible = stopShown}));
  }

  // 终止 sets state 3 in the window only; dropping the pending rows leaves the order as it was.
  void terminationIsPendingUntilSaved_data() { testsupport::addEngineRows(); }
  void terminationIsPendingUntilSaved() {
    LIBRARY_TEST_DATABASE(fixture);
    addOrder(fixture.database(), QStringLiteral("1"), 2);
    DocumentList list(fixture.database(), books::BookOrders::orderWindow());
    list.open(monthAgo, today);
    // Termination changes only the window's copy of the state, from 2 to 3.
    QVERIFY(list.terminateCurrent());
    QCOMPARE(list.currentState(), 3);
    list.cancelPendingChanges();
    QCOMPARE(orderValue(fixture.database(), QStringLiteral("1"), QStringLiteral("State")).toInt(), 2);
    // Terminating again succeeds after cancelPendingChanges, and only this save writes state 3 to
    // the table.
    QVERIFY(list.terminateCurrent());
    QVERIFY(list.save());
    QCOMPARE(orderValue(fixture.database(), QStringLiteral("1"), QStringLiteral("State")).toInt(), 3);
  }

  // Another workstation changed an order meanwhile: the save fails as a whole, the new order
  // is not written and every change stays pending.
  void saveFailureWritesNothing_data() { testsupport::addEngineRows(); }
  void saveFailureWritesNothing() {
    LIBRARY_TEST_DATABASE(fixture);
    addOrder(fixture.database(), QStringLiteral("1"), 0);
    DocumentList here(fixture.database(), books::BookOrders::orderWindow());
    here.open(monthAgo, today);
    const db::Database elsewhere = fixture.openAnother();
    // The other connection moves order 1 to state 1 after this window read it at state 0.
    Query(elsewhere, QStringLiteral("UPDATE TSDG SET State=1 WHERE DGBH='1'")).exec();

    QVERIFY(here.rows().setValue(here.currentRow(), QStringLiteral("Name"), QStringLiteral("新书名")));
    here.append(today, QStringLiteral("张三"));
    // Both the edited name and the new order are refused together, because order 1 changed under
    // the window.
    QVERIFY(!here.save());
    QCOMPARE(count(fixture.database(), QStringLiteral("SELECT count(*) FROM TSDG")), 1);
    QCOMPARE(orderValue(fixture.database(), QStringLiteral("1"), QStringLiteral("Name")).toString(),
             QStringLiteral("图书"));
    QVERIFY(here.hasPendingChanges());
    // The failed save leaves the window as it was: the edited row and the appended one, both still
    // pending.
    QCOMPARE(here.rows().rowCount(), 2);
  }

  // An order another workstation's posting moved on meanwhile is not deleted.
  void deletingAnOrderPostedElsewhereFails_data() { testsupport::addEngineRows(); }
  void deletingAnOrderPostedElsewhereFails() {
    LIBRARY_TEST_DATABASE(fixture);
    addOrder(fixture.database(), QStringLiteral("1"), 0);
    DocumentList here(fixture.database(), books::BookOrders::orderWindow());
    here.open(monthAgo, today);
    // The other connection leaves State 1 and WCSL 4 behind, but this window still holds state 0.
    Query(fixture.openAnother(), QStringLiteral("UPDATE TSDG SET State=1, WCSL=4 WHERE DGBH='1'")).exec();
    // The window allows the removal from its own stale state 0; the refusal comes only at save.
    QCOMPARE(here.removeCurrent(), DocumentList::Removal::Removed);
    QVERIFY(!here.save());
    QCOMPARE(count(fixture.database(), QStringLiteral("SELECT count(*) FROM TSDG")), 1);
  }

  void twoWorkstationsDrawDifferentNumbers_data() { testsupport::addEngineRows(); }
  void twoWorkstationsDrawDifferentNumbers() {
    LIBRARY_TEST_DATABASE(fixture);
    DocumentList here(fixture.database(), books::BookOrders::orderWindow());
    DocumentList there(fixture.openAnother(), books::BookOrders::orderWindow());
    here.open(monthAgo, today);
    there.open(monthAgo, today);
    here.append(today, QStringLiteral("张三"));
    there.append(today, QStringLiteral("李四"));
    // Appends on two connections interleave: here draws 0001, there 0002, here 0003.
    here.append(today, QStringLiteral("张三"));
    QVERIFY(here.save());
    QVERIFY(there.save());
    QCOMPARE(count(fixture.database(), QStringLiteral("SELECT count(DISTINCT DGBH) FROM TSDG")), 3);
    // there saved last yet holds 0002, so each number was fixed at append time, not at save.
    QCOMPARE(
        orderValue(fixture.database(), QStringLiteral("202603150002"), QStringLiteral("DGRY")).toString(),
        QStringLiteral("李四"));
  }

  // --- the posting every voucher window shares ---

  void postingAddsOnceAndReversalTakesBack_data() { testsupport::addEngineRows(); }
  void postingAddsOnceAndReversalTakesBack() {
    LIBRARY_TEST_DATABASE(fixture);
    // Book B1 starts with 2 copies and the voucher adds 5, so a posting leaves 2 + 5 = 7.
    addBook(fixture.database(), QStringLiteral("B1"), 2);
    bookstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    DocumentList list(fixture.database(), stockVouchers());
    list.open(monthAgo, today);
    CopiesPosting posting;

    DocumentList::PostingResult result = list.post(posting);
    QCOMPARE(result.message, QStringLiteral("登帐成功！"));
    QVERIFY(result.done);
    QCOMPARE(copiesOf(fixture.database(), QStringLiteral("B1")), 7);
    // A second post on the same voucher is refused and the copies stay at 7.
    QCOMPARE(list.post(posting).message, QStringLiteral("单据已登帐，不可再次登帐！"));
    QCOMPARE(copiesOf(fixture.database(), QStringLiteral("B1")), 7);

    // Reversing takes the 5 copies back to 2 and returns the voucher to state 0.
    result = list.unpost(posting);
    QCOMPARE(result.message, QStringLiteral("反登帐成功！"));
    QCOMPARE(copiesOf(fixture.database(), QStringLiteral("B1")), 2);
    QCOMPARE(voucherState(fixture.database(), QStringLiteral("1")), 0);
    // On an unposted voucher 反登帐 does nothing, not even a save.
    QVERIFY(list.rows().setValue(list.currentRow(), QStringLiteral("RKSL"), 9));
    // The pending RKSL edit survives because an unposted voucher makes unpost return at once.
    result = list.unpost(posting);
    QVERIFY(!result.done);
    QVERIFY(result.message.isEmpty());
    QVERIFY(list.hasPendingChanges());
  }

  // Two workstations post the same voucher: one succeeds, the other fails and changes nothing.
  void postingTwiceFromTwoWorkstationsAddsOnce_data() { testsupport::addEngineRows(); }
  void postingTwiceFromTwoWorkstationsAddsOnce() {
    LIBRARY_TEST_DATABASE(fixture);
    addBook(fixture.database(), QStringLiteral("B1"), 2);
    bookstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    DocumentList here(fixture.database(), stockVouchers());
    DocumentList there(fixture.openAnother(), stockVouchers());
    here.open(monthAgo, today);
    there.open(monthAgo, today);
    CopiesPosting posting;
    QCOMPARE(here.post(posting).message, QStringLiteral("登帐成功！"));
    // there's window still holds state 0 from when it opened, so its post goes ahead and fails
    // only in the database.
    const DocumentList::PostingResult late = there.post(posting);
    QCOMPARE(late.message, QStringLiteral("登帐失败！"));
    // The failed posting leaves there's window at state 0 with nothing pending, and the stock was
    // added only once.
    QCOMPARE(there.currentState(), 0);
    QVERIFY(!there.hasPendingChanges());
    QCOMPARE(copiesOf(fixture.database(), QStringLiteral("B1")), 7);
  }

  // The book went away between the check and the posting: the posting fails whole.
  void stockStatementChangingNoRowFailsThePosting_data() { testsupport::addEngineRows(); }
  void stockStatementChangingNoRowFailsThePosting() {
    LIBRARY_TEST_DATABASE(fixture);
    // No book B9 was added, so the stock statement finds no row to change.
    bookstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B9"), 5, 0, today);
    DocumentList list(fixture.database(), stockVouchers());
    list.open(monthAgo, today);
    CopiesPosting posting;
    QCOMPARE(list.post(posting).message, QStringLiteral("登帐失败！"));
    QCOMPARE(voucherState(fixture.database(), QStringLiteral("1")), 0);
    QCOMPARE(list.currentState(), 0);
  }

  // Posting saves the pending rows first, even when it then refuses.
  void postingSavesFirstThenChecks_data() { testsupport::addEngineRows(); }
  void postingSavesFirstThenChecks() {
    LIBRARY_TEST_DATABASE(fixture);
    bookstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    DocumentList list(fixture.database(), stockVouchers());
    list.open(monthAgo, today);
    // Clearing BarCode is a pending edit that post must save before it checks anything.
    QVERIFY(list.rows().setValue(list.currentRow(), QStringLiteral("BarCode"), QString()));
    CopiesPosting posting;
    QCOMPARE(list.post(posting).message, QStringLiteral("没有设定条码，不可登帐！"));
    QVERIFY(!list.hasPendingChanges());
    // The cleared bar code reached the table even though post refused.
    QVERIFY(Query(fixture.database(), QStringLiteral("SELECT BarCode FROM TSRK")).scalar().isNull());
  }

  void postingOnAnEmptyListStopsAtTheFirstCheck_data() { testsupport::addEngineRows(); }
  void postingOnAnEmptyListStopsAtTheFirstCheck() {
    LIBRARY_TEST_DATABASE(fixture);
    DocumentList list(fixture.database(), stockVouchers());
    list.open(monthAgo, today);
    CopiesPosting posting;
    // The bar code check comes first, so with no rows post stops there, and unpost returns an
    // empty message.
    QCOMPARE(list.post(posting).message, QStringLiteral("没有设定条码，不可登帐！"));
    QVERIFY(list.unpost(posting).message.isEmpty());
  }
};

QTEST_GUILESS_MAIN(DocumentListTest)
#include "tst_documentlist.moc"
