/*
 * Exercises a voucher list (GKHD) with its issue rows (GKHDMX) attached as a detail list. It
 * covers keys and numbers drawn at append time, header and rows saved or failing together, and
 * rereading a voucher changed by another connection. It also covers deletes taking rows along,
 * postings that reach every row, and per-voucher reading. `Volumes` wires the two lists in the
 * order they need: attach the detail, then open on a one-month window. Most cases then act through
 * the list and check the tables with direct queries.
 */
#include <QTest>

#include "DocumentFixtures.h"
#include "documents/DetailList.h"
#include "documents/DocumentList.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using db::Query;
using documents::DetailList;
using documents::DocumentList;
using namespace documentstest;

namespace {

// The window the list is opened with. Vouchers seeded with today's date fall inside it.
const QDate today(2026, 3, 15);
const QDate monthAgo(2026, 2, 15);

// The binding window's lists: vouchers and the issues bound into the current one.
struct Volumes {
  explicit Volumes(const db::Database& database, const documents::DetailKind& issueKind = boundIssues())
      : list(database, boundVolumes()), issues(database, issueKind) {
    // The detail is attached before `open`, so the first read already brings the current voucher's
    // issues.
    list.attachDetail(&issues);
    list.open(monthAgo, today);
  }
  void choose(const QString& number) {
    // The loop does not stop at a match, so with duplicate numbers the last one becomes current.
    for (int row = 0; row < list.rows().rowCount(); ++row)
      if (list.value(row, QStringLiteral("DJBH")).toString() == number) list.rows().setCurrentRow(row);
  }
  DocumentList list;
  DetailList issues;
};

// Wraps the ids as QVariants so they compare directly with `valuesOf`.
QVariantList ids(const QList<int>& values) {
  QVariantList list;
  for (int value : values) list.append(value);
  return list;
}

// Takes an int id and reads QKDA, so calls with an issue id pick this overload rather than the
// barcode-based one for books.
int copiesOf(const db::Database& database, int issue) {
  return Query(database, QStringLiteral("SELECT KCZL FROM QKDA WHERE Id=?")).add(issue).scalar().toInt();
}

// Binding's posting as its window will give it: each issue bound loses the volume's copies; a
// row without an issue (-1) changes nothing, an issue gone fails the posting.
class IssuesPosting : public documents::VoucherPosting {
 public:
  QString quantityColumn() const override { return QStringLiteral("RKSL"); }
  std::optional<QString> refusePosting(const DocumentList&, int) override { return std::nullopt; }
  std::optional<QString> refuseUnposting(const DocumentList&, int) override { return std::nullopt; }
  QList<documents::PostingStatement> postingStatements(const DocumentList& list, int, int quantity) override {
    QList<documents::PostingStatement> statements;
    // One statement per bound issue subtracts the voucher quantity. The flag is false only for the
    // -1 row. In the posting case below, an issue deleted meanwhile fails the whole posting, while
    // the -1 row changes nothing.
    for (const QVariant& issue : list.detail()->valuesOf(QStringLiteral("Qkid")))
      statements.append({QStringLiteral("UPDATE QKDA SET KCZL=COALESCE(KCZL,0)-? WHERE Id=?"),
                         {quantity, issue},
                         issue.toInt() != -1});
    return statements;
  }
  QList<documents::PostingStatement> unpostingStatements(const DocumentList& list, int row,
                                                         int quantity) override {
    // Negating the quantity adds it back: stock 3 with quantity 2 returns to 5.
    return postingStatements(list, row, -quantity);
  }
  // The posting case checks that all three issue rows reached GKHDMX even when the posting fails,
  // which depends on this save happening first.
  bool savesBeforeStateTest() const override { return true; }
};

}  // namespace

class DetailListTest : public QObject {
  Q_OBJECT

 private slots:
  // A number and key drawn at 添加 that a server crash handed out again (the counters set back
  // here) and another workstation saved first: this one's save draws new ones, its issues
  // following the key, and goes through; the other's voucher and issues stay as they were.
  void numberAndKeyHandedOutAgainAreDrawnAnew_data() { testsupport::addEngineRows(); }
  // Both connections append: the first draws a number and key, then the counters are set back so
  // the second draws the same ones.
  void numberAndKeyHandedOutAgainAreDrawnAnew() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int mine = addIssue(database, QStringLiteral("Q1"));
    const int theirs = addIssue(database, QStringLiteral("Q2"));
    Volumes here(database);
    QVERIFY(here.list.append(today, QStringLiteral("张三")) >= 0);
    const QVariant key = here.list.currentKey();
    const QString number = here.list.value(here.list.currentRow(), QStringLiteral("DJBH")).toString();
    QVERIFY(here.issues.append({{QStringLiteral("Qkid"), mine}}) >= 0);
    // Lowering EndNumb and Endid by one for the GKHD series makes the next draw repeat the values
    // just handed out.
    Query(database, QStringLiteral("UPDATE AutoCode SET EndNumb = EndNumb - 1 WHERE Name = 'GKHD'")).exec();
    Query(database, QStringLiteral("UPDATE AutoId SET Endid = Endid - 1 WHERE Name = 'GKHD'")).exec();

    Volumes there(fixture.openAnother());
    QVERIFY(there.list.append(today, QStringLiteral("李四")) >= 0);
    QCOMPARE(there.list.currentKey(), key);
    QCOMPARE(there.list.value(there.list.currentRow(), QStringLiteral("DJBH")).toString(), number);
    QVERIFY(there.issues.append({{QStringLiteral("Qkid"), theirs}}) >= 0);
    QVERIFY(there.list.save());

    // Our save must notice that the number and key are taken, draw new ones, and move the pending
    // issue to the new key.
    QVERIFY2(here.list.save(), qPrintable(here.list.lastError()));
    const QVariant newKey = here.list.currentKey();
    QVERIFY(newKey != key);
    QVERIFY(here.list.value(here.list.currentRow(), QStringLiteral("DJBH")).toString() != number);
    QCOMPARE(here.issues.valuesOf(QStringLiteral("Qkid")), ids({mine}));
    // Two distinct numbers prove that neither voucher overwrote the other.
    QCOMPARE(Query(database, QStringLiteral("SELECT count(DISTINCT DJBH) FROM GKHD")).scalar().toInt(), 2);
    const auto issuesOf = [&](const QVariant& voucher) {
      return Query(database, QStringLiteral("SELECT Qkid FROM GKHDMX WHERE DJID = ?"))
          .add(voucher)
          .scalar()
          .toInt();
    };
    QCOMPARE(issuesOf(key), theirs);
    QCOMPARE(issuesOf(newKey), mine);
    // The old key still holds the other connection's voucher, written with its operator.
    QCOMPARE(
        Query(database, QStringLiteral("SELECT JSRM FROM GKHD WHERE Id = ?")).add(key).scalar().toString(),
        QStringLiteral("李四"));
  }

  // A new voucher has its key at once, so issues can be bound to it before it is saved; 保存
  // writes the voucher and its issues together.
  void newDocumentTakesRowsBeforeItIsSaved_data() { testsupport::addEngineRows(); }
  void newDocumentTakesRowsBeforeItIsSaved() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int first = addIssue(database, QStringLiteral("Q1"));
    const int second = addIssue(database, QStringLiteral("Q2"));
    Volumes volumes(database);
    QVERIFY(volumes.list.append(today, QStringLiteral("张三")) >= 0);
    const QVariant key = volumes.list.currentKey();
    // The key is there right after `append`, which is what lets issues be bound before the first
    // save.
    QVERIFY(!key.isNull());
    QVERIFY(volumes.issues.append({{QStringLiteral("Qkid"), first}}) >= 0);
    QVERIFY(volumes.issues.append({{QStringLiteral("Qkid"), second}}) >= 0);
    QVERIFY(volumes.list.hasPendingChanges());
    QVERIFY2(volumes.list.save(), qPrintable(volumes.list.lastError()));
    QVERIFY(!volumes.list.hasPendingChanges());
    // With ORDER BY Qkid, `scalar` reads the smallest bound id, expected to be the first issue's.
    QCOMPARE(Query(database, QStringLiteral("SELECT Qkid FROM GKHDMX WHERE DJID=? ORDER BY Qkid"))
                 .add(key)
                 .scalar()
                 .toInt(),
             first);
    QCOMPARE(rowsIn(database, QStringLiteral("GKHDMX")), 2);
  }

  // Another workstation changed the voucher meanwhile: neither the voucher nor its new issue
  // is written, and both stay pending.
  void documentAndRowsFailTogether_data() { testsupport::addEngineRows(); }
  void documentAndRowsFailTogether() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // A fixed Id lets the other connection target this very voucher.
    addVolume(database, 7, QStringLiteral("1"), today);
    const int issue = addIssue(database, QStringLiteral("Q1"));
    Volumes volumes(database);
    // The other connection changes the voucher after our list read it, so our pending edit now
    // meets a changed row.
    Query(fixture.openAnother(), QStringLiteral("UPDATE GKHD SET State=1 WHERE Id=7")).exec();
    QVERIFY(volumes.list.rows().setValue(volumes.list.currentRow(), QStringLiteral("Name"),
                                         QStringLiteral("合订本")));
    QVERIFY(volumes.issues.append({{QStringLiteral("Qkid"), issue}}) >= 0);
    // The voucher edit and the new issue go in one save, so its failure leaves GKHDMX empty and
    // Name still NULL.
    QVERIFY(!volumes.list.save());
    QCOMPARE(rowsIn(database, QStringLiteral("GKHDMX")), 0);
    QVERIFY(Query(database, QStringLiteral("SELECT Name FROM GKHD")).scalar().isNull());
    QVERIFY(volumes.issues.rows().hasPendingChanges());
    QVERIFY(volumes.list.rows().hasPendingChanges());
  }

  // Then only that voucher is read again with its issues, as stored: its pending issue and
  // the issue deleted from it come back as stored; another voucher's issue stays pending and
  // the next save writes it.
  void onlyTheVoucherChangedElsewhereIsReadAgainWithItsRows_data() { testsupport::addEngineRows(); }
  void onlyTheVoucherChangedElsewhereIsReadAgainWithItsRows() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addVolume(database, 7, QStringLiteral("1"), today);
    addVolume(database, 8, QStringLiteral("2"), today);
    const int first = addIssue(database, QStringLiteral("Q1"));
    const int second = addIssue(database, QStringLiteral("Q2"));
    bindIssue(database, 7, first);
    Volumes volumes(database);
    volumes.choose(QStringLiteral("1"));
    // Voucher 1 had only the first issue bound, so this removes it; the second issue is then
    // added, all pending.
    QVERIFY(volumes.issues.removeCurrent());
    QVERIFY(volumes.issues.append({{QStringLiteral("Qkid"), second}}) >= 0);
    volumes.choose(QStringLiteral("2"));
    QVERIFY(volumes.issues.append({{QStringLiteral("Qkid"), first}}) >= 0);
    // Made after both vouchers have pending rows, so the save meets one stale voucher and one
    // clean one.
    Query(fixture.openAnother(), QStringLiteral("UPDATE GKHD SET State=1 WHERE Id=7")).exec();

    QVERIFY(!volumes.list.save());
    QVERIFY(volumes.list.savedOverChangeElsewhere());
    // Only voucher 7 is reread. The current row stays on voucher 2, whose pending issue survives.
    volumes.list.readChangedAgain();
    QCOMPARE(volumes.list.value(volumes.list.currentRow(), QStringLiteral("DJBH")).toString(),
             QStringLiteral("2"));
    QCOMPARE(volumes.issues.valuesOf(QStringLiteral("Qkid")), ids({first}));
    volumes.choose(QStringLiteral("1"));
    QCOMPARE(volumes.list.currentState(), 1);
    // Voucher 1 is back as stored: the removed issue returns, the pending one is gone, and State 1
    // comes from the other connection.
    QCOMPARE(volumes.issues.valuesOf(QStringLiteral("Qkid")), ids({first}));
    QVERIFY(volumes.list.hasPendingChanges());

    // The next save writes only voucher 8's pending row, so GKHDMX ends with one row per voucher.
    QVERIFY2(volumes.list.save(), qPrintable(volumes.list.lastError()));
    QVERIFY(!volumes.list.hasPendingChanges());
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM GKHDMX WHERE DJID=7 AND Qkid=?"))
                 .add(first)
                 .scalar()
                 .toInt(),
             1);
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM GKHDMX WHERE DJID=8 AND Qkid=?"))
                 .add(first)
                 .scalar()
                 .toInt(),
             1);
    QCOMPARE(rowsIn(database, QStringLiteral("GKHDMX")), 2);
  }

  // Each voucher shows its own issues; deleting a voucher deletes them with it, pending.
  void rowsFollowTheCurrentDocumentAndGoWithIt_data() { testsupport::addEngineRows(); }
  void rowsFollowTheCurrentDocumentAndGoWithIt() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addVolume(database, 7, QStringLiteral("1"), today);
    addVolume(database, 8, QStringLiteral("2"), today);
    const int first = addIssue(database, QStringLiteral("Q1"));
    const int second = addIssue(database, QStringLiteral("Q2"));
    bindIssue(database, 7, first);
    bindIssue(database, 7, second);
    bindIssue(database, 8, second);
    Volumes volumes(database);
    QCOMPARE(volumes.issues.valuesOf(QStringLiteral("Qkid")), ids({first, second}));
    volumes.choose(QStringLiteral("2"));
    QCOMPARE(volumes.issues.valuesOf(QStringLiteral("Qkid")), ids({second}));
    volumes.choose(QStringLiteral("1"));
    // The removal takes both of voucher 7's issues with it, pending until `save`; afterwards only
    // voucher 8's row is left.
    QCOMPARE(volumes.list.removeCurrent(), DocumentList::Removal::Removed);
    QVERIFY(volumes.list.save());
    QCOMPARE(rowsIn(database, QStringLiteral("GKHD")), 1);
    QCOMPARE(Query(database, QStringLiteral("SELECT DJID FROM GKHDMX")).scalar().toInt(), 8);
    QCOMPARE(rowsIn(database, QStringLiteral("GKHDMX")), 1);
  }

  // The posting reads the rows beneath the voucher; one that went away meanwhile fails it whole.
  void postingReachesTheRowsBeneath_data() {
    // Its own rows instead of the shared engine rows, to add the issueGone column: two engines
    // times two cases.
    QTest::addColumn<bool>("issueGone");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":issues there") << false;
      QTest::newRow(QByteArray(engine) + ":an issue gone") << true;
    }
  }
  void postingReachesTheRowsBeneath() {
    QFETCH(bool, issueGone);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addVolume(database, 7, QStringLiteral("1"), today);
    const int first = addIssue(database, QStringLiteral("Q1"));
    const int second = addIssue(database, QStringLiteral("Q2"));
    Volumes volumes(database);
    // A quantity of 2 takes each bound issue's stock from 5 to 3.
    QVERIFY(volumes.list.rows().setValue(volumes.list.currentRow(), QStringLiteral("RKSL"), 2));
    // The -1 row has no issue and must change nothing.
    for (int issue : {first, second, -1})
      QVERIFY(volumes.issues.append({{QStringLiteral("Qkid"), issue}}) >= 0);
    if (issueGone)
      Query(fixture.openAnother(), QStringLiteral("DELETE FROM QKDA WHERE Id=?")).add(second).exec();
    IssuesPosting posting;
    const DocumentList::PostingResult result = volumes.list.post(posting);
    QCOMPARE(result.message, issueGone ? QStringLiteral("登帐失败！") : QStringLiteral("登帐成功！"));
    // Saved before the posting either way.
    QCOMPARE(rowsIn(database, QStringLiteral("GKHDMX")), 3);
    // The failure undoes the first issue's decrement too, so its stock stays 5 and the voucher
    // stays at State 0.
    QCOMPARE(copiesOf(database, first), issueGone ? 5 : 3);
    QCOMPARE(volumes.list.currentState(), issueGone ? 0 : 1);
    if (issueGone) return;
    QCOMPARE(copiesOf(database, second), 3);
    // Unposting adds the 2 back, taking 3 to 5.
    QCOMPARE(volumes.list.unpost(posting).message, QStringLiteral("反登帐成功！"));
    QCOMPARE(copiesOf(database, first), 5);
  }

  // A twin reads the issues of the current voucher on every move; an issue row whose issue is
  // gone (or was never chosen) is not listed.
  void twinReadsTheRowsOnEveryMove_data() { testsupport::addEngineRows(); }
  void twinReadsTheRowsOnEveryMove() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addVolume(database, 7, QStringLiteral("1"), today);
    addVolume(database, 8, QStringLiteral("2"), today);
    const int first = addIssue(database, QStringLiteral("Q1"));
    bindIssue(database, 7, first);
    // A row with issue -1, which the join in the per-voucher statement leaves out.
    bindIssue(database, 7, -1);
    Volumes volumes(database, boundIssuesShown());
    volumes.list.setReadOnly(true);
    QCOMPARE(volumes.issues.valuesOf(QStringLiteral("QKBarCode")), QVariantList{QStringLiteral("Q1")});
    // Bound after the list was read. It shows up on the move to voucher 2 only because the rows
    // are read again on each move.
    bindIssue(fixture.openAnother(), 8, first);
    volumes.choose(QStringLiteral("2"));
    QCOMPARE(volumes.issues.valuesOf(QStringLiteral("QKBarCode")), QVariantList{QStringLiteral("Q1")});
    // DJID 8 confirms that the rows shown belong to the new current voucher.
    QCOMPARE(volumes.issues.rows().value(0, QStringLiteral("DJID")).toInt(), 8);
    // The detail list follows the list's read-only setting.
    QVERIFY(volumes.issues.rows().isReadOnly());
  }
};

// Builds a core application without widgets, which is enough for lists that only talk to the
// database.
QTEST_GUILESS_MAIN(DetailListTest)
#include "tst_detaillist.moc"
