/*
 * Tests posting (登帐) and reversal (反登帐) of periodical check-in vouchers without any window,
 * through DocumentList driven by CheckinPosting. The local Vouchers helper opens the check-in
 * window's list for the month up to today and makes a voucher current by its number. It posts with
 * scripted answers that record each question and answer Yes unless told otherwise. Fixture helpers
 * seed subscriptions, periodicals and check-ins; tests then compare the result message with the
 * copies, the periodical count and the voucher and subscription states read back from QKDA, QKRK
 * and QKDG. Several tests open a second connection to act as another workstation, so that
 * concurrent or conflicting postings can be checked.
 */
#include <QTest>

#include "CheckinFixture.h"
#include "documents/DocumentList.h"
#include "periodicals/checkin/CheckinPosting.h"
#include "periodicals/checkin/PeriodicalCheckins.h"
#include "platform/db/Query.h"
#include "support/CommitHeldBack.h"
#include "support/TestDatabase.h"

using db::Query;
using documents::DocumentList;
using periodicals::CheckinPosting;
using periodicals::PeriodicalCheckins;
using periodicalstest::addCheckin;
using periodicalstest::addPeriodical;
using periodicalstest::addSubscription;
using periodicalstest::checkinState;
using periodicalstest::copiesOf;
using periodicalstest::periodicalCount;
using periodicalstest::subscriptionState;

namespace {

// The list is opened from monthAgo to today, so vouchers dated today are listed; subscriptions are
// dated monthAgo.
const QDate today(2026, 3, 15);
const QDate monthAgo(2026, 2, 15);
const QString posted = QStringLiteral("登帐成功！");
const QString reversed = QStringLiteral("反登帐成功！");

// The check-in window's list with the voucher `number` current.
class Vouchers {
 public:
  // The list is opened at construction, so a Vouchers built after the rows are seeded sees them,
  // and one built earlier does not see later changes until it reads again.
  explicit Vouchers(const db::Database& database) : list(database, PeriodicalCheckins::checkinWindow()) {
    list.open(monthAgo, today);
  }
  // Every row with that number is made current in turn, so the last match wins. When no row
  // matches, the current row stays as it was.
  void choose(const QString& number) {
    for (int row = 0; row < list.rows().rowCount(); ++row)
      if (list.value(row, QStringLiteral("DJBH")).toString() == number) list.rows().setCurrentRow(row);
  }
  // Posting passes the scripted answers, so any question is recorded. Reversal takes no question
  // object.
  QString post() { return list.post(posting, &answers).message; }
  QString unpost() { return list.unpost(posting).message; }

  struct Answers : documents::PostingQuestions {
    // Records each question in order and gives the same answer, yes, to all of them.
    bool askYesNo(const QString& question) override {
      asked.append(question);
      return yes;
    }
    bool yes = true;
    QStringList asked;
  } answers;
  CheckinPosting posting;
  DocumentList list;
};

}  // namespace

class CheckinPostingTest : public QObject {
  Q_OBJECT

 private slots:
  // A new barcode becomes one periodical described by the issue, without its publication
  // cycle; an empty or non-numeric quantity gives one without copies. The subscription named
  // goes to 部分执行 all the same; nothing is asked.
  void newBarcodeBecomesOnePeriodical_data() {
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<int>("copies");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":four") << QVariant(4) << 4;
      QTest::newRow(QByteArray(engine) + ":empty") << QVariant() << 0;
    }
  }
  void newBarcodeBecomesOnePeriodical() {
    QFETCH(QVariant, quantity);
    QFETCH(int, copies);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addSubscription(database, QStringLiteral("S1"), 12, 0, monthAgo);
    addCheckin(database, QStringLiteral("1"), today,
               {{QStringLiteral("RKSL"), quantity}, {QStringLiteral("DDBH"), QStringLiteral(" S1 ")}});
    Vouchers vouchers(database);
    QCOMPARE(vouchers.post(), posted);
    QVERIFY(vouchers.answers.asked.isEmpty());
    QCOMPARE(periodicalCount(database), 1);
    Query row(database, QStringLiteral("SELECT KCZL, JYSL, YYSL, JYCS, STATE, QKJG, TypeName, Name, CFWZ, "
                                       "QKND, QKQH, CBRQ, RKRQ, CBZQ FROM QKDA"));
    row.exec();
    QVERIFY(row.next());
    // An empty quantity gives 0 copies. The four counters after it must be stored as 0, not NULL.
    QCOMPARE(row.value(0).toInt(), copies);
    for (int counter = 1; counter <= 4; ++counter) {
      QVERIFY(!row.value(counter).isNull());
      QCOMPARE(row.value(counter).toInt(), 0);
    }
    // Price, type, name, shelf, year and issue number come from the check-in voucher seeded by the
    // fixture. The publication date (CBRQ) and cycle (CBZQ) stay NULL, and the date stored in RKRQ
    // is today.
    QCOMPARE(row.value(5).toDouble(), 12.3);
    QCOMPARE(row.value(6).toString(), QStringLiteral("[A]综合"));
    QCOMPARE(row.value(7).toString(), QStringLiteral("新刊"));
    QCOMPARE(row.value(8).toString(), QStringLiteral("一号书架"));
    QCOMPARE(row.value(9).toString(), QStringLiteral("2026"));
    QCOMPARE(row.value(10).toString(), QStringLiteral("3"));
    QVERIFY(row.value(11).isNull());
    QCOMPARE(row.value(12).toDate(), today);
    QVERIFY(row.value(13).isNull());
    QCOMPARE(checkinState(database, QStringLiteral("1")), 1);
    // The order number " S1 ", padded with spaces, still finds subscription S1, which goes to
    // state 1.
    QCOMPARE(subscriptionState(database, QStringLiteral("S1")), 1);
  }

  // A barcode already in the archive (twice here): Yes adds the copies to every periodical of
  // it, No stops silently with the voucher saved and open; the description stays.
  void existingBarcodeAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":yes") << true;
      QTest::newRow(QByteArray(engine) + ":no") << false;
    }
  }
  void existingBarcodeAsksFirst() {
    QFETCH(bool, yes);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addPeriodical(database, QStringLiteral("Q1"), 2);
    addPeriodical(database, QStringLiteral("Q1"), 3);
    addCheckin(database, QStringLiteral("1"), today);
    Vouchers vouchers(database);
    // The voucher is edited in the list before posting; with No, the edit is still stored, so the
    // voucher is saved before the question is asked.
    QVERIFY(vouchers.list.rows().setValue(0, QStringLiteral("GYCS"), QStringLiteral("邮局")));
    vouchers.answers.yes = yes;
    QCOMPARE(vouchers.post(), yes ? posted : QString());
    QCOMPARE(vouchers.answers.asked, QStringList{CheckinPosting::addToExistingQuestion()});
    QCOMPARE(CheckinPosting::addToExistingQuestion(),
             QStringLiteral("该条形码的期刊已经存在，是否将入库数量增加到原有期刊的库存数量上？"));
    // The voucher adds 4 copies to each periodical with barcode Q1: (2 + 4) + (3 + 4) = 13 with
    // Yes, against 2 + 3 = 5 with No.
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), yes ? 13 : 5);
    // Both periodicals keep their name, so the voucher's description does not overwrite it.
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM QKDA WHERE Name='旧刊'")).scalar().toInt(),
             2);
    QCOMPARE(checkinState(database, QStringLiteral("1")), yes ? 1 : 0);
    QCOMPARE(Query(database, QStringLiteral("SELECT GYCS FROM QKRK WHERE DJBH='1'")).scalar().toString(),
             QStringLiteral("邮局"));
  }

  // Check-in then reversal: a periodical already held and a new one end with the copies they
  // started with; the new one stays in the archive.
  void reversalBringsTheCopiesBack_data() {
    QTest::addColumn<int>("held");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":five held") << 5;
      QTest::newRow(QByteArray(engine) + ":new barcode") << -1;
    }
  }
  void reversalBringsTheCopiesBack() {
    QFETCH(int, held);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addPeriodical(database, QStringLiteral("OTHER"), 7);
    // held = −1 seeds no Q1, and std::max(held, 0) turns it into 0 copies. Posting gives 0 + 4,
    // reversal takes it back to 0, and the new Q1 stays alongside OTHER, which makes 2
    // periodicals.
    if (held >= 0) addPeriodical(database, QStringLiteral("Q1"), held);
    addCheckin(database, QStringLiteral("1"), today);
    Vouchers vouchers(database);
    QCOMPARE(vouchers.post(), posted);
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), std::max(held, 0) + 4);
    QCOMPARE(vouchers.unpost(), reversed);
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), std::max(held, 0));
    QCOMPARE(copiesOf(database, QStringLiteral("OTHER")), 7);
    QCOMPARE(periodicalCount(database), 2);
    QCOMPARE(checkinState(database, QStringLiteral("1")), 0);
  }

  // A subscription of 12 copied into two vouchers typed as 5 and 7: 部分执行 after each
  // posting, and it stays so after each reversal. A terminated one comes back to 1.
  void subscriptionGoesToPartlyExecuted_data() {
    QTest::addColumn<int>("startState");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":open") << 0;
      QTest::newRow(QByteArray(engine) + ":terminated") << 3;
    }
  }
  void subscriptionGoesToPartlyExecuted() {
    QFETCH(int, startState);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addSubscription(database, QStringLiteral("S1"), 12, startState, monthAgo);
    addCheckin(database, QStringLiteral("1"), today, {{QStringLiteral("RKSL"), QVariant()}});
    addCheckin(database, QStringLiteral("2"), today, {{QStringLiteral("RKSL"), QVariant()}});
    Vouchers vouchers(database);
    Query subscription(database, QStringLiteral("SELECT * FROM QKDG WHERE DGBH='S1'"));
    subscription.exec();
    QVERIFY(subscription.next());
    // fromSubscription is fed from the stored subscription row; its quantity 12 becomes the
    // voucher's RKSL.
    const QVariantHash copied = PeriodicalCheckins::fromSubscription(
        [&subscription](const QString& field) { return subscription.value(field); });
    QCOMPARE(copied.value(QStringLiteral("RKSL")).toInt(), 12);
    const QString number = QStringLiteral("S1");
    int typed = 5;
    for (const QString& voucher : {QStringLiteral("1"), QStringLiteral("2")}) {
      vouchers.choose(voucher);
      const int row = vouchers.list.currentRow();
      // Each voucher gets the subscription's fields, and then its own typed quantity: 5 for
      // voucher 1 and 7 for voucher 2, which makes 12 copies in all.
      for (auto value = copied.cbegin(); value != copied.cend(); ++value)
        QVERIFY(vouchers.list.rows().setValue(row, value.key(), value.value()));
      QVERIFY(vouchers.list.rows().setValue(row, QStringLiteral("RKSL"), QString::number(typed)));
      typed = 7;
      QCOMPARE(vouchers.post(), posted);
      QCOMPARE(subscriptionState(database, number), 1);
    }
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), 12);
    QCOMPARE(vouchers.answers.asked.size(), 1);  // the second voucher's barcode was no longer new
    // Reversal runs in the opposite order, 2 then 1. The subscription stays at 1 throughout, even
    // after the copies are back to 0.
    for (const QString& voucher : {QStringLiteral("2"), QStringLiteral("1")}) {
      vouchers.choose(voucher);
      QCOMPARE(vouchers.unpost(), reversed);
      QCOMPARE(subscriptionState(database, number), 1);
    }
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), 0);
  }

  void postingRefusals_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");
    for (const char* engine : {"sqlite", "postgres"}) {
      const auto row = [engine](const char* name) -> QTestData& {
        return QTest::newRow(QByteArray(engine) + ':' + name);
      };
      row("no barcode") << "BarCode" << QVariant() << "没有设定条码，不可登帐！";
      row("negative quantity") << "RKSL" << QVariant(-3) << "入库数量不能为负数，不可登帐！";
    }
  }
  void postingRefusals() {
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // The subscription starts in state 3. A refused posting leaves it at 3, creates no periodical
    // and leaves the voucher unposted.
    addSubscription(database, QStringLiteral("S1"), 12, 3, monthAgo);
    addCheckin(database, QStringLiteral("1"), today,
               {{QStringLiteral("DDBH"), QStringLiteral("S1")}, {field, value}});
    Vouchers vouchers(database);
    QCOMPARE(vouchers.post(), message);
    QCOMPARE(periodicalCount(database), 0);
    QCOMPARE(checkinState(database, QStringLiteral("1")), 0);
    QCOMPARE(subscriptionState(database, QStringLiteral("S1")), 3);
  }

  // The reversal of 4 copies is refused when the periodical is gone or would keep fewer
  // copies than it has on loan; nothing changes.
  void reversalRefusals_data() {
    QTest::addColumn<int>("periodicals");
    QTest::addColumn<int>("onLoan");
    QTest::addColumn<QString>("message");
    for (const char* engine : {"sqlite", "postgres"}) {
      const auto row = [engine](const char* name) -> QTestData& {
        return QTest::newRow(QByteArray(engine) + ':' + name);
      };
      row("periodical gone") << 0 << 0 << "该期刊不存在，不可反登帐！";
      row("copies on loan") << 1 << 3 << "库存数量将少于借出数量，不可反登帐！";
      row("all copies back on the shelf") << 1 << 2 << "反登帐成功！";
    }
  }
  void reversalRefusals() {
    QFETCH(int, periodicals);
    QFETCH(int, onLoan);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Q1 holds 6 copies and the voucher is already posted with the fixture's 4, so reversal would
    // leave 6 − 4 = 2. It is refused when 3 are on loan and allowed when 2 are. The subscription
    // stays at 1 whatever the outcome.
    if (periodicals > 0) addPeriodical(database, QStringLiteral("Q1"), 6, onLoan);
    addSubscription(database, QStringLiteral("S1"), 12, 1, monthAgo);
    addCheckin(database, QStringLiteral("1"), today,
               {{QStringLiteral("State"), 1}, {QStringLiteral("DDBH"), QStringLiteral("S1")}});
    Vouchers vouchers(database);
    const DocumentList::PostingResult result = vouchers.list.unpost(vouchers.posting);
    QCOMPARE(result.message, message);
    if (periodicals > 0) QCOMPARE(copiesOf(database, QStringLiteral("Q1")), result.done ? 2 : 6);
    QCOMPARE(checkinState(database, QStringLiteral("1")), result.done ? 0 : 1);
    QCOMPARE(subscriptionState(database, QStringLiteral("S1")), 1);
  }

  // Two workstations post the same voucher: one succeeds, the other fails; the copies grew
  // once.
  void twoWorkstationsPostTheSameVoucher_data() { testsupport::addEngineRows(); }
  void twoWorkstationsPostTheSameVoucher() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addPeriodical(database, QStringLiteral("Q1"), 2);
    addCheckin(database, QStringLiteral("1"), today);
    Vouchers here(database);
    // Both lists read the voucher before either posts. The second posting reports the change made
    // by the first and reads the voucher again, so the copies grow once: 2 + 4 = 6.
    Vouchers there(fixture.openAnother());
    QCOMPARE(here.post(), posted);
    QCOMPARE(there.post(), QStringLiteral("该单据已被其他工作站修改，已重新读取！"));
    QCOMPARE(there.list.currentState(), 0);
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), 6);
    QCOMPARE(periodicalCount(database), 1);
  }

  // Another workstation gave the open voucher another barcode after this one read it: the
  // posting is told so, by the barcode read here nothing is posted, neither periodical gains
  // copies.
  void voucherChangedElsewhereFailsThePosting_data() { testsupport::addEngineRows(); }
  void voucherChangedElsewhereFailsThePosting() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addPeriodical(database, QStringLiteral("Q1"), 2);
    addPeriodical(database, QStringLiteral("Q2"), 2);
    addCheckin(database, QStringLiteral("1"), today);
    Vouchers here(database);
    // The other connection changes the stored barcode after this list has read the voucher, so
    // this list still holds Q1 when it posts.
    Query(fixture.openAnother(), QStringLiteral("UPDATE QKRK SET BarCode=? WHERE DJBH=?"))
        .add(QStringLiteral("Q2"))
        .add(QStringLiteral("1"))
        .exec();
    QCOMPARE(here.post(), DocumentList::changedElsewhereMessage());
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), 2);
    QCOMPARE(copiesOf(database, QStringLiteral("Q2")), 2);
    QCOMPARE(checkinState(database, QStringLiteral("1")), 0);
  }

  // Two vouchers of one new barcode posted at once: the second finds the periodical the first
  // made after its look-up, and fails whole. One periodical, with the first voucher's copies.
  void twoWorkstationsPostTheSameNewBarcode_data() { testsupport::addEngineRows(); }
  void twoWorkstationsPostTheSameNewBarcode() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addSubscription(database, QStringLiteral("S1"), 12, 0, monthAgo);
    addCheckin(database, QStringLiteral("1"), today);
    addCheckin(database, QStringLiteral("2"), today,
               {{QStringLiteral("RKSL"), 5}, {QStringLiteral("DDBH"), QStringLiteral("S1")}});
    Vouchers here(database);
    here.choose(QStringLiteral("1"));
    Vouchers there(fixture.openAnother());
    there.choose(QStringLiteral("2"));

    // This workstation's posting runs between the other one's look-up and its transaction.
    class PostedMeanwhile : public CheckinPosting {
     public:
      explicit PostedMeanwhile(Vouchers& other) : other_(other) {}
      std::optional<QString> refusePosting(const DocumentList& list, int row) override {
        const std::optional<QString> refusal = CheckinPosting::refusePosting(list, row);
        result = other_.post();
        return refusal;
      }
      QString result;

     private:
      Vouchers& other_;
    } late(here);

    // Voucher 2 fails as a whole: its 5 copies are not added, it stays unposted, and subscription
    // S1, which it names, stays at 0. Q1 keeps only voucher 1's 4 copies.
    QCOMPARE(there.list.post(late).message, QStringLiteral("登帐失败！"));
    QCOMPARE(late.result, posted);
    QCOMPARE(periodicalCount(database), 1);
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), 4);
    QCOMPARE(checkinState(database, QStringLiteral("2")), 0);
    QCOMPARE(subscriptionState(database, QStringLiteral("S1")), 0);
  }

  // Two workstations post the same new barcode typed in two letter cases at the same moment,
  // the second while the first's commit is held back: one periodical; the second fails.
  void sameNewBarcodeInTwoLetterCasesAtOnce_data() { testsupport::addEngineRows(); }
  void sameNewBarcodeInTwoLetterCasesAtOnce() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addCheckin(database, QStringLiteral("1"), today, {{QStringLiteral("BarCode"), QStringLiteral("QN9")}});
    addCheckin(database, QStringLiteral("2"), today,
               {{QStringLiteral("BarCode"), QStringLiteral("qn9")}, {QStringLiteral("RKSL"), 3}});
    Vouchers here(database);
    here.choose(QStringLiteral("1"));
    QString second;
    // CommitHeldBack runs the lambda on its own connection, handing it a Vouchers of its own.
    // wait() returns whether that run finished.
    testsupport::CommitHeldBack there(fixture, database, [&second](const db::Database& connection) {
      Vouchers vouchers(connection);
      vouchers.choose(QStringLiteral("2"));
      second = vouchers.post();
    });
    QCOMPARE(here.post(), posted);
    QVERIFY(there.wait());
    QCOMPARE(second, QStringLiteral("登帐失败！"));
    QCOMPARE(periodicalCount(database), 1);
    // Asking for the lower-case barcode finds the 4 copies posted by the upper-case voucher 1.
    // Voucher 2's 3 copies are not added.
    QCOMPARE(copiesOf(database, QStringLiteral("qn9")), 4);
    QCOMPARE(checkinState(database, QStringLiteral("2")), 0);
  }

  // The commit of a posting goes unanswered: the list says so and is read again as stored,
  // and posting once more never adds the copies twice.
  void unansweredCommitIsNeitherDoneNorFailed_data() { testsupport::addEngineRows(); }
  void unansweredCommitIsNeitherDoneNorFailed() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addPeriodical(database, QStringLiteral("Q1"), 2);
    addCheckin(database, QStringLiteral("1"), today);
    Vouchers vouchers(database);
    // The next commit's answer is lost while the list still has pending changes; the posting then
    // reports neither success nor failure and asks to read again.
    fixture.loseNextCommitAnswer(database, [&] { return vouchers.list.rows().hasPendingChanges(); });
    const DocumentList::PostingResult result = vouchers.list.post(vouchers.posting, &vouchers.answers);
    QCOMPARE(result.message, QStringLiteral("数据库连接中断，无法确认事务是否已经提交！"));
    QVERIFY(!result.done);
    QVERIFY(result.readAgain);

    // On PostgreSQL the state is read back through a second connection, and otherwise through the
    // same one. It may or may not have been stored.
    const db::Database& again = fixture.database().isPostgres() ? fixture.openAnother() : database;
    Vouchers reread(again);
    const bool stored = checkinState(again, QStringLiteral("1")) == 1;
    QCOMPARE(copiesOf(again, QStringLiteral("Q1")), stored ? 6 : 2);
    // If the first commit was stored, posting again is refused as already posted; otherwise it
    // posts now. Either way Q1 ends at 2 + 4 = 6, never 10.
    QCOMPARE(reread.post(), stored ? QStringLiteral("单据已登帐，不可再次登帐！") : posted);
    QCOMPARE(copiesOf(again, QStringLiteral("Q1")), 6);
  }

  // The copy from a subscription: its whole quantity (empty stays empty), empty numbers 0,
  // nothing of the issue's own fields.
  void copyFromASubscription_data() {
    // No engine rows are needed, because fromSubscription only maps fields and touches no
    // database.
    QTest::addColumn<QVariant>("ordered");
    QTest::newRow("twelve") << QVariant(12);
    QTest::newRow("none") << QVariant();
  }
  void copyFromASubscription() {
    QFETCH(QVariant, ordered);
    const QVariantHash subscription = {{QStringLiteral("DGBH"), QStringLiteral("S1")},
                                       {QStringLiteral("LXRM"), QStringLiteral("邮局")},
                                       {QStringLiteral("Name"), QStringLiteral("新刊")},
                                       {QStringLiteral("QKJG"), 12.5},
                                       {QStringLiteral("DGSL"), ordered},
                                       {QStringLiteral("DGQX"), QStringLiteral("一年")}};
    const QVariantHash voucher = PeriodicalCheckins::fromSubscription(
        [&subscription](const QString& field) { return subscription.value(field); });
    // The ordered quantity DGSL becomes RKSL unchanged, so an empty value stays empty instead of
    // 0. DGBH becomes DDBH and LXRM becomes GYCS.
    QCOMPARE(voucher.value(QStringLiteral("RKSL")), ordered);
    QCOMPARE(voucher.value(QStringLiteral("DDBH")).toString(), QStringLiteral("S1"));
    QCOMPARE(voucher.value(QStringLiteral("GYCS")).toString(), QStringLiteral("邮局"));
    QCOMPARE(voucher.value(QStringLiteral("Name")).toString(), QStringLiteral("新刊"));
    QCOMPARE(voucher.value(QStringLiteral("QKJG")).toDouble(), 12.5);
    QCOMPARE(voucher.value(QStringLiteral("QKCB")), QVariant(0));
    QCOMPARE(voucher.value(QStringLiteral("QKYS")), QVariant(0));
    // Fields that belong to the issue itself are left out, and so are the subscription's DGQX and
    // the voucher number.
    for (const char* own : {"Code", "BarCode", "QKND", "QKQH", "QKZQH", "CBRQ", "CFWZ", "DJBH", "DGQX"})
      QVERIFY2(!voucher.contains(QLatin1String(own)), own);
  }
};

// No widgets are used, so QTEST_GUILESS_MAIN's QCoreApplication is enough.
QTEST_GUILESS_MAIN(CheckinPostingTest)
#include "tst_checkinposting.moc"
