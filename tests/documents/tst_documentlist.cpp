/*
 * Exercises DocumentList against the sqlite and postgres rows: drawing document numbers, deleting
 * and terminating orders, keeping and saving pending changes, noticing rows another workstation
 * changed, and posting and reversing stock vouchers through a CopiesPosting. Each test builds its
 * database with LIBRARY_TEST_DATABASE and seeds rows with the helpers below. It then opens a
 * DocumentList over monthAgo to today, drives it, and checks both the list's rows and the stored
 * rows through direct queries. A second workstation is a second DocumentList or Query on
 * fixture.openAnother(). Small posting subclasses change the statements, questions or order of
 * steps to force retries, questions and early saves.
 */
#include <QTest>
#include <tuple>

#include "DocumentFixtures.h"
#include "documents/DocumentList.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using db::Query;
using documents::DocumentEditorState;
using documents::DocumentList;
using documentstest::addBook;
using documentstest::copiesOf;
using documentstest::CopiesPosting;
using documentstest::stockVouchers;
using documentstest::voucherState;

namespace {

// Fixed dates keep drawn numbers predictable: appends dated today draw numbers beginning 20260315,
// so the first drawn is 202603150001, as orderChangedElsewhereIsReadAgainAlone expects. Every test
// opens the list over monthAgo to today, so seeded rows dated today are inside the range.
const QDate today(2026, 3, 15);
const QDate monthAgo(2026, 2, 15);

// Inserts an order straight into TSDG with a fixed Name, quantity and person, without
// DocumentList, so the list later reads it as stored data; returns the new Id through RETURNING.
// The state argument is what the deletion, termination and editor tests vary.
int addOrder(const db::Database& database, const QString& number, int state, const QDate& date = today) {
  return Query(database, QStringLiteral("INSERT INTO TSDG (DGBH, Name, DGSL, DGRQ, DGRY, State) "
                                        "VALUES (?, '图书', 10, ?, '李四', ?) RETURNING Id"))
      .add(number)
      .add(date)
      .add(state)
      .scalar()
      .toInt();
}

// Only the column name is spliced into the SQL text, so callers must pass a plain column; the
// order number is bound. The result shows what actually reached the database, not what the list
// displays.
QVariant orderValue(const db::Database& database, const QString& number, const QString& field) {
  return Query(database, QStringLiteral("SELECT %1 FROM TSDG WHERE DGBH = ?").arg(field))
      .add(number)
      .scalar();
}

// Runs a statement whose first column of the first row is a count, giving row counts that do not
// depend on what the list holds.
int count(const db::Database& database, const QString& statement) {
  return Query(database, statement).scalar().toInt();
}

// Reads the given column of every row in the list's model in row order, unsaved rows included, so
// tests can compare which documents the list shows and in what order.
QStringList numbersListed(const DocumentList& list, const QString& numberColumn) {
  QStringList numbers;
  for (int row = 0; row < list.rows().rowCount(); ++row)
    numbers.append(list.value(row, numberColumn).toString());
  return numbers;
}

// A posting that asks before its transaction and says whether 反登帐 saves before the state test.
class AskingPosting : public CopiesPosting {
 public:
  // savesFirst is what savesBeforeStateTest reports; the default false makes 反登帐 test the state
  // before saving anything.
  explicit AskingPosting(bool savesFirst = false) : savesFirst_(savesFirst) {}
  // Returns a question for every row and ignores its arguments, so a post given a PostingQuestions
  // must ask it; tests then check whether and when it was asked.
  std::optional<QString> questionBeforePosting(const DocumentList&, int) override {
    return QStringLiteral("是否登帐？");
  }
  bool savesBeforeStateTest() const override { return savesFirst_; }

 private:
  bool savesFirst_;
};

// Answers every question with the fixed value yes and records each question in asked. Tests use
// this to check whether a question was asked, which one, and that the answer steers the posting.
struct Answer : documents::PostingQuestions {
  explicit Answer(bool answer) : yes(answer) {}
  bool askYesNo(const QString& question) override {
    asked.append(question);
    return yes;
  }
  bool yes;
  // Stays empty when DocumentList never asks; changeElsewhereIsToldFirst relies on this to show
  // the change check comes before the question.
  QStringList asked;
};

}  // namespace

class DocumentListTest : public QObject {
  Q_OBJECT

 private slots:
  // A number once drawn is never given back: a new order deleted before 保存 leaves a gap.
  void deletedNewOrderLeavesAGapAndNothingPending_data() { testsupport::addEngineRows(); }
  // hasPendingChanges being false after the removal shows that removing an unsaved row drops its
  // insert rather than queueing a deletion. The next append still draws 202603150002, and only
  // that order is saved and listed.
  void deletedNewOrderLeavesAGapAndNothingPending() {
    LIBRARY_TEST_DATABASE(fixture);
    DocumentList list(fixture.database(), documentstest::orders());
    list.open(monthAgo, today);
    list.append(today, QStringLiteral("张三"));
    QCOMPARE(list.removeCurrent(), DocumentList::Removal::Removed);
    QVERIFY(!list.hasPendingChanges());
    list.append(today, QStringLiteral("张三"));
    QVERIFY(list.save());
    QCOMPARE(numbersListed(list, QStringLiteral("DGBH")), QStringList{QStringLiteral("202603150002")});
  }

  // For each engine, one row per state from 0 to 3; only state 0 expects the order to be deleted.
  void deletingNeedsStateZero_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("deleted");
    for (const char* engine : {"sqlite", "postgres"})
      for (int state : {0, 1, 2, 3})
        QTest::newRow(QByteArray(engine) + ":state " + QByteArray::number(state)) << state << (state == 0);
  }
  // A refused removal keeps the row and sets lastError. save still returns true, and the stored
  // count, 0 or 1, confirms whether the deletion was really written.
  void deletingNeedsStateZero() {
    QFETCH(int, state);
    QFETCH(bool, deleted);
    LIBRARY_TEST_DATABASE(fixture);
    addOrder(fixture.database(), QStringLiteral("1"), state);
    DocumentList list(fixture.database(), documentstest::orders());
    list.open(monthAgo, today);
    QCOMPARE(list.removeCurrent(), deleted ? DocumentList::Removal::Removed : DocumentList::Removal::Refused);
    if (!deleted) QCOMPARE(list.lastError(), QStringLiteral("订单已执行，不可删除！"));
    QVERIFY(list.save());
    QCOMPARE(count(fixture.database(), QStringLiteral("SELECT count(*) FROM TSDG")), deleted ? 0 : 1);
  }

  // A default-constructed db::Database and no open() leave the list without rows: removeCurrent
  // reports Nothing, and append returns -1 instead of a row index.
  void deletingOnAnEmptyListDoesNothing() {
    DocumentList list(db::Database(), documentstest::orders());
    QCOMPARE(list.removeCurrent(), DocumentList::Removal::Nothing);
    QCOMPARE(list.append(today, QStringLiteral("张三")), -1);
  }

  // Orders enable the editors at states 0 and 1 and show stop from state 1 on. Vouchers enable the
  // editors only at 0 and show stop at 1. With no document, neither is enabled or shown.
  void editorsFollowTheState_data() {
    QTest::addColumn<bool>("orders");
    QTest::addColumn<int>("state");  // -1: no document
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
  // With state -1 nothing is seeded, so editorState is checked on an empty list for both kinds of
  // document.
  void editorsFollowTheState() {
    QFETCH(bool, orders);
    QFETCH(int, state);
    QFETCH(bool, enabled);
    QFETCH(bool, stopShown);
    LIBRARY_TEST_DATABASE(fixture);
    if (state >= 0 && orders) addOrder(fixture.database(), QStringLiteral("1"), state);
    if (state >= 0 && !orders)
      documentstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 1, state,
                                today);
    DocumentList list(fixture.database(), orders ? documentstest::orders() : stockVouchers());
    list.open(monthAgo, today);
    QCOMPARE(list.editorState(), (DocumentEditorState{.editorsEnabled = enabled, .stopVisible = stopShown}));
  }

  // 终止 sets state 3 in the window only; dropping the pending rows leaves the order as it was.
  void terminationIsPendingUntilSaved_data() { testsupport::addEngineRows(); }
  // On a state 2 order, terminateCurrent changes only the list's row: after cancelPendingChanges
  // the stored State is still 2. Only a second termination followed by save writes 3.
  void terminationIsPendingUntilSaved() {
    LIBRARY_TEST_DATABASE(fixture);
    addOrder(fixture.database(), QStringLiteral("1"), 2);
    DocumentList list(fixture.database(), documentstest::orders());
    list.open(monthAgo, today);
    QVERIFY(list.terminateCurrent());
    QCOMPARE(list.currentState(), 3);
    list.cancelPendingChanges();
    QCOMPARE(orderValue(fixture.database(), QStringLiteral("1"), QStringLiteral("State")).toInt(), 2);
    QVERIFY(list.terminateCurrent());
    QVERIFY(list.save());
    QCOMPARE(orderValue(fixture.database(), QStringLiteral("1"), QStringLiteral("State")).toInt(), 3);
  }

  // Another workstation changed an order meanwhile: the save fails as a whole, the new order
  // is not written and every change stays pending.
  void saveFailureWritesNothing_data() { testsupport::addEngineRows(); }
  // The other connection moves order 1 to state 1 after here read it, which makes here's Name edit
  // stale. The save fails as a whole: the appended order is not inserted (the count stays 1), the
  // stored Name stays 图书, and both the edited and the appended row stay pending.
  void saveFailureWritesNothing() {
    LIBRARY_TEST_DATABASE(fixture);
    addOrder(fixture.database(), QStringLiteral("1"), 0);
    DocumentList here(fixture.database(), documentstest::orders());
    here.open(monthAgo, today);
    const db::Database elsewhere = fixture.openAnother();
    Query(elsewhere, QStringLiteral("UPDATE TSDG SET State=1 WHERE DGBH='1'")).exec();

    QVERIFY(here.rows().setValue(here.currentRow(), QStringLiteral("Name"), QStringLiteral("新书名")));
    here.append(today, QStringLiteral("张三"));
    QVERIFY(!here.save());
    QCOMPARE(count(fixture.database(), QStringLiteral("SELECT count(*) FROM TSDG")), 1);
    QCOMPARE(orderValue(fixture.database(), QStringLiteral("1"), QStringLiteral("Name")).toString(),
             QStringLiteral("图书"));
    QVERIFY(here.hasPendingChanges());
    QCOMPARE(here.rows().rowCount(), 2);
  }

  // An order another workstation's posting moved on meanwhile is not deleted: 删除 finds it
  // out, and so does the save of a deletion made pending before.
  void deletingAnOrderPostedElsewhereFails_data() { testsupport::addEngineRows(); }
  // Removing row 1 (order 2) is only a pending deletion. Elsewhere then moves both orders on.
  // Removing row 0 checks the stored row and returns ChangedElsewhere without removing it, so one
  // row remains. The save of order 2's deletion then fails too, sets savedOverChangeElsewhere, and
  // both orders stay stored.
  void deletingAnOrderPostedElsewhereFails() {
    LIBRARY_TEST_DATABASE(fixture);
    addOrder(fixture.database(), QStringLiteral("1"), 0);
    addOrder(fixture.database(), QStringLiteral("2"), 0);
    DocumentList here(fixture.database(), documentstest::orders());
    here.open(monthAgo, today);
    here.rows().setCurrentRow(1);
    QCOMPARE(here.removeCurrent(), DocumentList::Removal::Removed);
    const db::Database elsewhere = fixture.openAnother();
    Query(elsewhere, QStringLiteral("UPDATE TSDG SET State=1, WCSL=4")).exec();
    here.rows().setCurrentRow(0);
    QCOMPARE(here.removeCurrent(), DocumentList::Removal::ChangedElsewhere);
    QCOMPARE(here.rows().rowCount(), 1);
    QVERIFY(!here.save());
    QVERIFY(here.savedOverChangeElsewhere());
    QCOMPARE(count(fixture.database(), QStringLiteral("SELECT count(*) FROM TSDG")), 2);
  }

  // A save that fails on an order another workstation (or another window here) moved on reads
  // only that one again: the other edit, the 终止 and the new order stay pending with its
  // number, the current order stays current, and the next save writes them.
  void orderChangedElsewhereIsReadAgainAlone_data() {
    // Each engine is run twice: once with the change made through another connection, once through
    // the same connection as the list.
    QTest::addColumn<bool>("sameWorkstation");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(qPrintable(QStringLiteral("%1:another workstation").arg(QLatin1String(engine)))) << false;
      QTest::newRow(qPrintable(QStringLiteral("%1:another window").arg(QLatin1String(engine)))) << true;
    }
  }
  // Pending before the save: a Name edit on order 1, termination of order 2 (state 1 to 3), a Name
  // edit on order 3, and new order 202603150001. Order 3 is then moved to state 1 elsewhere. The
  // save fails on order 3, and readChangedAgain reloads only that row: stored Name, state 1,
  // Unchanged, still current. Order 1's edit, the termination and the new order stay pending, so
  // the second save writes them all.
  void orderChangedElsewhereIsReadAgainAlone() {
    QFETCH(bool, sameWorkstation);
    LIBRARY_TEST_DATABASE(fixture);
    addOrder(fixture.database(), QStringLiteral("1"), 0);
    addOrder(fixture.database(), QStringLiteral("2"), 1);
    addOrder(fixture.database(), QStringLiteral("3"), 0);
    DocumentList here(fixture.database(), documentstest::orders());
    here.open(monthAgo, today);
    QCOMPARE(numbersListed(here, QStringLiteral("DGBH")), (QStringList{"1", "2", "3"}));
    QVERIFY(here.rows().setValue(0, QStringLiteral("Name"), QStringLiteral("新书名")));
    here.rows().setCurrentRow(1);
    QVERIFY(here.terminateCurrent());
    QVERIFY(here.rows().setValue(2, QStringLiteral("Name"), QStringLiteral("别的书")));
    QVERIFY(here.append(today, QStringLiteral("张三")) >= 0);
    here.rows().setCurrentRow(2);
    // In the another-window row the update goes through the list's own database handle, so the
    // save must notice the change even when no second connection made it.
    Query(sameWorkstation ? fixture.database() : fixture.openAnother(),
          QStringLiteral("UPDATE TSDG SET State=1, WCSL=4 WHERE DGBH='3'"))
        .exec();

    QVERIFY(!here.save());
    QVERIFY(here.savedOverChangeElsewhere());
    here.readChangedAgain();
    QCOMPARE(numbersListed(here, QStringLiteral("DGBH")), (QStringList{"1", "2", "3", "202603150001"}));
    QCOMPARE(here.value(here.currentRow(), QStringLiteral("DGBH")).toString(), QStringLiteral("3"));
    QCOMPARE(here.currentState(), 1);
    QCOMPARE(here.value(2, QStringLiteral("Name")).toString(), QStringLiteral("图书"));
    QCOMPARE(here.rows().rowState(2), platform::RowState::Unchanged);
    QCOMPARE(here.value(0, QStringLiteral("Name")).toString(), QStringLiteral("新书名"));
    QVERIFY(here.hasPendingChanges());

    QVERIFY2(here.save(), qPrintable(here.lastError()));
    QVERIFY(!here.hasPendingChanges());
    QCOMPARE(orderValue(fixture.database(), QStringLiteral("1"), QStringLiteral("Name")).toString(),
             QStringLiteral("新书名"));
    QCOMPARE(orderValue(fixture.database(), QStringLiteral("2"), QStringLiteral("State")).toInt(), 3);
    QCOMPARE(orderValue(fixture.database(), QStringLiteral("3"), QStringLiteral("Name")).toString(),
             QStringLiteral("图书"));
    QCOMPARE(
        orderValue(fixture.database(), QStringLiteral("202603150001"), QStringLiteral("DGRY")).toString(),
        QStringLiteral("张三"));
  }

  void twoWorkstationsDrawDifferentNumbers_data() { testsupport::addEngineRows(); }
  // Appends interleave: here draws 0001, there draws 0002, here draws 0003. Three distinct numbers
  // show there are no duplicates, and 202603150002 belonging to 李四 shows each number is fixed at
  // append, not at save.
  void twoWorkstationsDrawDifferentNumbers() {
    LIBRARY_TEST_DATABASE(fixture);
    DocumentList here(fixture.database(), documentstest::orders());
    DocumentList there(fixture.openAnother(), documentstest::orders());
    here.open(monthAgo, today);
    there.open(monthAgo, today);
    here.append(today, QStringLiteral("张三"));
    there.append(today, QStringLiteral("李四"));
    here.append(today, QStringLiteral("张三"));
    QVERIFY(here.save());
    QVERIFY(there.save());
    QCOMPARE(count(fixture.database(), QStringLiteral("SELECT count(DISTINCT DGBH) FROM TSDG")), 3);
    QCOMPARE(
        orderValue(fixture.database(), QStringLiteral("202603150002"), QStringLiteral("DGRY")).toString(),
        QStringLiteral("李四"));
  }

  // --- the posting every voucher window shares ---

  void postingAddsOnceAndReversalTakesBack_data() { testsupport::addEngineRows(); }
  // B1 starts with 2 copies and voucher 1 brings 5. Posting gives 7 and state 1. A second post is
  // refused on state and adds nothing. The reversal takes 5 back, leaving 2 and state 0. The final
  // RKSL edit stays pending, proving a reversal of an unposted voucher neither saves nor reports.
  void postingAddsOnceAndReversalTakesBack() {
    LIBRARY_TEST_DATABASE(fixture);
    addBook(fixture.database(), QStringLiteral("B1"), 2);
    documentstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    DocumentList list(fixture.database(), stockVouchers());
    list.open(monthAgo, today);
    CopiesPosting posting;

    DocumentList::PostingResult result = list.post(posting);
    QCOMPARE(result.message, QStringLiteral("登帐成功！"));
    QVERIFY(result.done);
    QCOMPARE(copiesOf(fixture.database(), QStringLiteral("B1")), 7);
    QCOMPARE(list.post(posting).message, QStringLiteral("单据已登帐，不可再次登帐！"));
    QCOMPARE(copiesOf(fixture.database(), QStringLiteral("B1")), 7);

    result = list.unpost(posting);
    QCOMPARE(result.message, QStringLiteral("反登帐成功！"));
    QCOMPARE(copiesOf(fixture.database(), QStringLiteral("B1")), 2);
    QCOMPARE(voucherState(fixture.database(), QStringLiteral("1")), 0);
    // On an unposted voucher 反登帐 does nothing, not even a save.
    QVERIFY(list.rows().setValue(list.currentRow(), QStringLiteral("RKSL"), 9));
    result = list.unpost(posting);
    QVERIFY(!result.done);
    QVERIFY(result.message.isEmpty());
    QVERIFY(list.hasPendingChanges());
  }

  // A posting or reversal the engine ends in favour of another transaction (a deadlock's
  // victim, a serialization failure) runs once more; a second such end, or any other failure,
  // gives the failure message with nothing written.
  void postingEndedForAnotherRunsOnceMore_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<bool>("done");
    QTest::newRow("postgres:deadlock once") << QStringLiteral("40P01") << 1 << 2 << true;
    QTest::newRow("postgres:serialization once") << QStringLiteral("40001") << 1 << 2 << true;
    QTest::newRow("postgres:deadlock twice") << QStringLiteral("40P01") << 2 << 2 << false;
    QTest::newRow("postgres:other failure") << QStringLiteral("23505") << 1 << 1 << false;
  }
  void postingEndedForAnotherRunsOnceMore() {
    QFETCH(QString, state);
    QFETCH(int, failures);
    QFETCH(int, attempts);
    QFETCH(bool, done);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Counts every attempt, rolled back or not, and fails the first `failures` of them.
    database.execute(QStringLiteral("CREATE SEQUENCE attempts"));
    // Raises with the row's SQLSTATE while nextval is at most failures. For example, with failures
    // 1 the first call gets 1 and raises, and the retry gets 2 and returns 1. Sequence values
    // survive rollback, so last_value counts every attempt.
    database.execute(QStringLiteral("CREATE FUNCTION end_for_another() RETURNS int LANGUAGE plpgsql AS $$ "
                                    "BEGIN IF nextval('attempts') <= %1 THEN RAISE EXCEPTION 'ended' "
                                    "USING ERRCODE = '%2'; END IF; RETURN 1; END $$")
                         .arg(failures)
                         .arg(state));
    // Adds the failing SELECT after the inherited posting and reversal statements, so it runs
    // after the copies were updated inside the same transaction. The copy count of 2 on failure
    // therefore shows the whole transaction was rolled back.
    class EndedPosting : public CopiesPosting {
     public:
      QList<documents::PostingStatement> postingStatements(const DocumentList& list, int row,
                                                           int quantity) override {
        QList<documents::PostingStatement> statements = CopiesPosting::postingStatements(list, row, quantity);
        statements.append({QStringLiteral("SELECT end_for_another()"), {}, false});
        return statements;
      }
      QList<documents::PostingStatement> unpostingStatements(const DocumentList& list, int row,
                                                             int quantity) override {
        QList<documents::PostingStatement> statements =
            CopiesPosting::unpostingStatements(list, row, quantity);
        statements.append({QStringLiteral("SELECT end_for_another()"), {}, false});
        return statements;
      }
    } posting;
    addBook(database, QStringLiteral("B1"), 2);
    documentstest::addVoucher(database, QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    DocumentList list(database, stockVouchers());
    list.open(monthAgo, today);

    const DocumentList::PostingResult posted = list.post(posting);
    QCOMPARE(posted.done, done);
    QCOMPARE(posted.message, done ? QStringLiteral("登帐成功！") : QStringLiteral("登帐失败！"));
    // last_value equals the number of times end_for_another ran, that is, the attempts made: 2 for
    // a retried posting, 1 for the non-retried failure.
    QCOMPARE(Query(database, QStringLiteral("SELECT last_value FROM attempts")).scalar().toInt(), attempts);
    QCOMPARE(copiesOf(database, QStringLiteral("B1")), done ? 7 : 2);
    QCOMPARE(voucherState(database, QStringLiteral("1")), done ? 1 : 0);
    if (!done) return;
    // Restarting the counter makes the reversal's first call get 1 and fail again, so the reversal
    // also has to take its one retry to reach 反登帐成功！.
    database.execute(QStringLiteral("ALTER SEQUENCE attempts RESTART"));
    QCOMPARE(list.unpost(posting).message, QStringLiteral("反登帐成功！"));
    QCOMPARE(copiesOf(database, QStringLiteral("B1")), 2);
  }

  // Two workstations post the same voucher: one succeeds, the other fails and changes nothing.
  void postingTwiceFromTwoWorkstationsAddsOnce_data() { testsupport::addEngineRows(); }
  // here posts first, raising B1 from 2 to 7. there still holds the voucher read at state 0, so
  // its post returns changedElsewhereMessage with readAgain set. Its row still shows state 0,
  // nothing is pending, and the copies stay 7.
  void postingTwiceFromTwoWorkstationsAddsOnce() {
    LIBRARY_TEST_DATABASE(fixture);
    addBook(fixture.database(), QStringLiteral("B1"), 2);
    documentstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    DocumentList here(fixture.database(), stockVouchers());
    DocumentList there(fixture.openAnother(), stockVouchers());
    here.open(monthAgo, today);
    there.open(monthAgo, today);
    CopiesPosting posting;
    QCOMPARE(here.post(posting).message, QStringLiteral("登帐成功！"));
    const DocumentList::PostingResult late = there.post(posting);
    QCOMPARE(late.message, DocumentList::changedElsewhereMessage());
    QVERIFY(late.readAgain);
    QCOMPARE(there.currentState(), 0);
    QVERIFY(!there.hasPendingChanges());
    QCOMPARE(copiesOf(fixture.database(), QStringLiteral("B1")), 7);
  }

  // The quantity edited at another workstation after this one read the voucher: posting the
  // quantity read fails and moves no copy.
  void quantityEditedElsewhereFailsThePosting_data() { testsupport::addEngineRows(); }
  // there saves RKSL 3 after here read 5. here's post fails with changedElsewhereMessage, leaving
  // 2 copies and state 0. there posts its own value, giving 2 + 3 = 5 copies.
  void quantityEditedElsewhereFailsThePosting() {
    LIBRARY_TEST_DATABASE(fixture);
    addBook(fixture.database(), QStringLiteral("B1"), 2);
    documentstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    DocumentList here(fixture.database(), stockVouchers());
    DocumentList there(fixture.openAnother(), stockVouchers());
    here.open(monthAgo, today);
    there.open(monthAgo, today);
    QVERIFY(there.rows().setValue(there.currentRow(), QStringLiteral("RKSL"), 3));
    QVERIFY(there.save());
    CopiesPosting posting;
    QCOMPARE(here.post(posting).message, DocumentList::changedElsewhereMessage());
    QCOMPARE(copiesOf(fixture.database(), QStringLiteral("B1")), 2);
    QCOMPARE(voucherState(fixture.database(), QStringLiteral("1")), 0);
    QCOMPARE(there.post(posting).message, QStringLiteral("登帐成功！"));
    QCOMPARE(copiesOf(fixture.database(), QStringLiteral("B1")), 5);
  }

  // A voucher another workstation posted, reversed, changed or deleted after this one read
  // it: 登帐, 反登帐, 保存 and 删除 say so before any question or other reason, write
  // nothing, and the list read again shows the voucher as stored.
  void changeElsewhereIsToldFirst_data() {
    QTest::addColumn<int>("readState");
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("storedState");
    const QList<std::tuple<const char*, int, const char*, const char*, int>> cases{
        {"posted, then 登帐", 0, "UPDATE TSRK SET State = 1", "post", 1},
        {"posted, then 反登帐", 0, "UPDATE TSRK SET State = 1", "unpost", 1},
        {"posted, then 保存", 0, "UPDATE TSRK SET State = 1", "save", 1},
        {"posted, then 删除", 0, "UPDATE TSRK SET State = 1", "remove", 1},
        {"reversed, then 反登帐", 1, "UPDATE TSRK SET State = 0", "unpost", 0},
        {"reversed, then 登帐", 1, "UPDATE TSRK SET State = 0", "post", 0},
        {"quantity changed, then 登帐", 0, "UPDATE TSRK SET RKSL = 3", "post", 0},
        {"deleted, then 登帐", 0, "DELETE FROM TSRK", "post", -1},
        {"deleted, then 删除", 0, "DELETE FROM TSRK", "remove", -1},
    };
    for (const char* engine : {"sqlite", "postgres"})
      for (const auto& [name, readState, elsewhere, action, storedState] : cases)
        QTest::newRow(qPrintable(QStringLiteral("%1:%2").arg(QLatin1String(engine), QString::fromUtf8(name))))
            << readState << QString::fromLatin1(elsewhere) << QString::fromLatin1(action) << storedState;
  }
  // AskingPosting with a yes answer would ask before posting, so an empty asked proves the change
  // check comes first. For save and remove the result is built from their own outcomes, so every
  // action meets the same assertions. Copies stay 0 whichever action runs.
  void changeElsewhereIsToldFirst() {
    QFETCH(int, readState);
    QFETCH(QString, elsewhere);
    QFETCH(QString, action);
    QFETCH(int, storedState);
    LIBRARY_TEST_DATABASE(fixture);
    // The book holds the copies a posted voucher brought, so a reversal here would be refused
    // for a reason of its own, and the posting asks its question.
    addBook(fixture.database(), QStringLiteral("B1"), 0);
    documentstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 5, readState,
                              today);
    DocumentList list(fixture.database(), stockVouchers());
    list.open(monthAgo, today);
    // The statements have no WHERE clause, so they affect the single seeded voucher.
    Query(fixture.openAnother(), elsewhere).exec();

    AskingPosting posting;
    Answer answer(true);
    DocumentList::PostingResult result;
    if (action == "post") {
      result = list.post(posting, &answer);
    } else if (action == "unpost") {
      result = list.unpost(posting);
    } else if (action == "save") {
      QVERIFY(list.rows().setValue(list.currentRow(), QStringLiteral("Name"), QStringLiteral("另一本书")));
      QVERIFY(!list.save());
      QVERIFY(list.savedOverChangeElsewhere());
      result = {.message = DocumentList::changedElsewhereMessage(), .readAgain = true};
    } else {
      QCOMPARE(list.removeCurrent(), DocumentList::Removal::ChangedElsewhere);
      QVERIFY(!list.hasPendingChanges());
      result = {.message = DocumentList::changedElsewhereMessage(), .readAgain = true};
    }
    QCOMPARE(result.message, DocumentList::changedElsewhereMessage());
    QVERIFY(!result.done);
    QVERIFY(result.readAgain);
    QVERIFY(answer.asked.isEmpty());
    QCOMPARE(copiesOf(fixture.database(), QStringLiteral("B1")), 0);
    if (storedState < 0)
      QCOMPARE(count(fixture.database(), QStringLiteral("SELECT count(*) FROM TSRK")), 0);
    else
      QCOMPARE(voucherState(fixture.database(), QStringLiteral("1")), storedState);

    // After readAgain the list shows the stored voucher; for a deleted voucher it has no rows, and
    // currentState gives -1.
    list.readAgain();
    QCOMPARE(list.currentState(), storedState);
    QCOMPARE(list.rows().rowCount(), storedState < 0 ? 0 : 1);
  }

  // The book went away between the check and the posting: the posting fails whole.
  void stockStatementChangingNoRowFailsThePosting_data() { testsupport::addEngineRows(); }
  // The voucher names book B9, which was never added, so the stock statement changes no row. The
  // posting fails whole: state 0 both stored and in the list.
  void stockStatementChangingNoRowFailsThePosting() {
    LIBRARY_TEST_DATABASE(fixture);
    documentstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B9"), 5, 0, today);
    DocumentList list(fixture.database(), stockVouchers());
    list.open(monthAgo, today);
    CopiesPosting posting;
    QCOMPARE(list.post(posting).message, QStringLiteral("登帐失败！"));
    QCOMPARE(voucherState(fixture.database(), QStringLiteral("1")), 0);
    QCOMPARE(list.currentState(), 0);
  }

  // Posting saves the pending rows first, even when it then refuses.
  void postingSavesFirstThenChecks_data() { testsupport::addEngineRows(); }
  // Clearing BarCode is a pending edit. post saves it (nothing pending, stored BarCode null)
  // before refusing on the missing barcode.
  void postingSavesFirstThenChecks() {
    LIBRARY_TEST_DATABASE(fixture);
    documentstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    DocumentList list(fixture.database(), stockVouchers());
    list.open(monthAgo, today);
    QVERIFY(list.rows().setValue(list.currentRow(), QStringLiteral("BarCode"), QString()));
    CopiesPosting posting;
    QCOMPARE(list.post(posting).message, QStringLiteral("没有设定条码，不可登帐！"));
    QVERIFY(!list.hasPendingChanges());
    QVERIFY(Query(fixture.database(), QStringLiteral("SELECT BarCode FROM TSRK")).scalar().isNull());
  }

  // The question comes after saving and the checks; No stops without a message and changes
  // nothing but the save.
  void questionAnsweredNoStopsSilently_data() {
    QTest::addColumn<bool>("yes");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":yes") << true;
      QTest::newRow(QByteArray(engine) + ":no") << false;
    }
  }
  // RKSL is edited to 3 before posting, and the question is asked exactly once. Yes posts 3 copies
  // (2 to 5) and reports success. No leaves 2 copies, state 0 and an empty message. Either way the
  // edit is saved and nothing stays pending.
  void questionAnsweredNoStopsSilently() {
    QFETCH(bool, yes);
    LIBRARY_TEST_DATABASE(fixture);
    addBook(fixture.database(), QStringLiteral("B1"), 2);
    documentstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    DocumentList list(fixture.database(), stockVouchers());
    list.open(monthAgo, today);
    QVERIFY(list.rows().setValue(list.currentRow(), QStringLiteral("RKSL"), 3));
    AskingPosting posting;
    Answer answer(yes);
    const DocumentList::PostingResult result = list.post(posting, &answer);
    QCOMPARE(answer.asked, QStringList{QStringLiteral("是否登帐？")});
    QCOMPARE(result.done, yes);
    QCOMPARE(result.message, yes ? QStringLiteral("登帐成功！") : QString());
    QCOMPARE(copiesOf(fixture.database(), QStringLiteral("B1")), yes ? 5 : 2);
    QCOMPARE(voucherState(fixture.database(), QStringLiteral("1")), yes ? 1 : 0);
    QCOMPARE(list.currentState(), yes ? 1 : 0);
    QVERIFY(!list.hasPendingChanges());
    QCOMPARE(Query(fixture.database(), QStringLiteral("SELECT RKSL FROM TSRK")).scalar().toInt(), 3);
    // Without anyone to ask nothing is posted.
    if (!yes) QVERIFY(!list.post(posting).done);
  }

  // 反登帐 of an open voucher does nothing, unless the posting saves before the state test:
  // then the pending rows are saved and nothing else happens.
  void reversalOrderIsThePostings_data() {
    QTest::addColumn<bool>("savesFirst");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":state first") << false;
      QTest::newRow(QByteArray(engine) + ":save first") << true;
    }
  }
  // The voucher is unposted and RKSL is edited to 9. With savesBeforeStateTest false the edit
  // stays pending and stored RKSL stays 5. With true it is saved as 9. In both cases no message is
  // given and the copies stay 2.
  void reversalOrderIsThePostings() {
    QFETCH(bool, savesFirst);
    LIBRARY_TEST_DATABASE(fixture);
    addBook(fixture.database(), QStringLiteral("B1"), 2);
    documentstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    DocumentList list(fixture.database(), stockVouchers());
    list.open(monthAgo, today);
    QVERIFY(list.rows().setValue(list.currentRow(), QStringLiteral("RKSL"), 9));
    AskingPosting posting(savesFirst);
    const DocumentList::PostingResult result = list.unpost(posting);
    QVERIFY(!result.done);
    QVERIFY(result.message.isEmpty());
    QCOMPARE(list.hasPendingChanges(), !savesFirst);
    QCOMPARE(Query(fixture.database(), QStringLiteral("SELECT RKSL FROM TSRK")).scalar().toInt(),
             savesFirst ? 9 : 5);
    QCOMPARE(copiesOf(fixture.database(), QStringLiteral("B1")), 2);
  }

  void postingOnAnEmptyListStopsAtTheFirstCheck_data() { testsupport::addEngineRows(); }
  // With no vouchers in the range, post still fails with the missing-barcode message, so that
  // check runs even without a current row. unpost returns an empty message.
  void postingOnAnEmptyListStopsAtTheFirstCheck() {
    LIBRARY_TEST_DATABASE(fixture);
    DocumentList list(fixture.database(), stockVouchers());
    list.open(monthAgo, today);
    CopiesPosting posting;
    QCOMPARE(list.post(posting).message, QStringLiteral("没有设定条码，不可登帐！"));
    QVERIFY(list.unpost(posting).message.isEmpty());
  }
};

// Runs the slots without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(DocumentListTest)
#include "tst_documentlist.moc"
