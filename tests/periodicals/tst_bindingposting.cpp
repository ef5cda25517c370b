#include <QTest>
#include <barrier>
#include <thread>
#include <vector>

#include "BindingFixture.h"
#include "periodicals/binding/BindingPosting.h"
#include "periodicals/binding/BindingVouchers.h"
#include "platform/db/Query.h"
#include "support/CommitHeldBack.h"
#include "support/TestDatabase.h"

using bindingtest::addIssue;
using bindingtest::copiesOf;
using bindingtest::volumeCopies;
using bindingtest::Vouchers;
using db::Query;
using documents::DocumentList;
using periodicals::BindingPosting;

namespace {

class Answer : public documents::PostingQuestions {
 public:
  explicit Answer(bool yes) : yes_(yes) {}
  bool askYesNo(const QString& question) override {
    asked.append(question);
    return yes_;
  }
  QStringList asked;

 private:
  bool yes_;
};

// A posting during whose look-up another workstation posts its own voucher first.
class OvertakenPosting : public BindingPosting {
 public:
  explicit OvertakenPosting(std::function<void()> meanwhile) : meanwhile_(std::move(meanwhile)) {}
  QList<documents::PostingStatement> postingStatements(const DocumentList& list, int row,
                                                       int quantity) override {
    meanwhile_();
    return BindingPosting::postingStatements(list, row, quantity);
  }

 private:
  std::function<void()> meanwhile_;
};

}  // namespace

class BindingPostingTest : public QObject {
  Q_OBJECT

 private slots:
  // Three issues of five copies (one listed twice, a row without one) bound two copies at a
  // time: a new volume of 2 or an existing one grown by 2 (answered Yes), each issue 2 fewer
  // per listing. The reversal brings every periodical back; the volume keeps its row.
  void bindingThenReversalRestoresEveryCount_data() {
    QTest::addColumn<int>("existingVolume");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":new volume") << -1;
      QTest::newRow(QByteArray(engine) + ":existing volume") << 3;
    }
  }
  void bindingThenReversalRestoresEveryCount() {
    QFETCH(int, existingVolume);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int first = addIssue(database, QStringLiteral("Q1"), 5);
    const int second = addIssue(database, QStringLiteral("Q2"), 5, 1);
    const int third = addIssue(database, QStringLiteral("Q3"), 5);
    if (existingVolume >= 0) addIssue(database, QStringLiteral("V1"), existingVolume);
    const QList<QPair<int, int>> before = bindingtest::everyPeriodicalsCopies(database);
    Vouchers vouchers(database);
    const QString number = vouchers.addVoucher(QStringLiteral("V1"), 2, {first, second, -1, third, second});
    BindingPosting posting;
    Answer yes(true);
    QCOMPARE(vouchers.list.post(posting, &yes).message, QStringLiteral("登帐成功！"));
    QCOMPARE(yes.asked.size(), existingVolume >= 0 ? 1 : 0);
    QCOMPARE(volumeCopies(database, QStringLiteral("V1")), std::max(existingVolume, 0) + 2);
    QCOMPARE(copiesOf(database, first), 3);
    QCOMPARE(copiesOf(database, second), 1);
    QCOMPARE(copiesOf(database, third), 3);
    QCOMPARE(bindingtest::voucherState(database, number), 1);
    if (existingVolume < 0)
      QCOMPARE(
          Query(database, QStringLiteral("SELECT Name FROM QKDA WHERE BarCode='V1'")).scalar().toString(),
          QStringLiteral("读者合订本"));

    QCOMPARE(vouchers.list.unpost(posting).message, QStringLiteral("反登帐成功！"));
    QCOMPARE(bindingtest::voucherState(database, number), 0);
    QList<QPair<int, int>> after = bindingtest::everyPeriodicalsCopies(database);
    if (existingVolume < 0) {
      QCOMPARE(volumeCopies(database, QStringLiteral("V1")), 0);
      after.removeLast();
    }
    QCOMPARE(after, before);
  }

  // An existing volume answered No, a voucher without barcode, a negative quantity: nothing
  // posts, but the voucher is saved.
  void refusalsPostNothing_data() {
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QString>("message");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":no to the question") << "Q1" << 1 << QString();
      QTest::newRow(QByteArray(engine) + ":no barcode") << "" << 1 << "没有设定条码，不可登帐！";
      QTest::newRow(QByteArray(engine) + ":negative") << "V1" << -1 << "注销数量不能为负数，不可登帐！";
    }
  }
  void refusalsPostNothing() {
    QFETCH(QString, barcode);
    QFETCH(int, quantity);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int issue = addIssue(database, QStringLiteral("Q1"), 5);
    Vouchers vouchers(database);
    const QString number = vouchers.addVoucher(barcode, quantity, {issue});
    vouchers.list.rows().setValue(vouchers.list.currentRow(), QStringLiteral("Name"), QStringLiteral("改名"));
    BindingPosting posting;
    Answer no(false);
    const DocumentList::PostingResult result = vouchers.list.post(posting, &no);
    QCOMPARE(result.message, message);
    QVERIFY(!result.done);
    QCOMPARE(copiesOf(database, issue), 5);
    QCOMPARE(bindingtest::periodicalsOf(database, QStringLiteral("V1")), 0);
    QCOMPARE(
        Query(database, QStringLiteral("SELECT Name FROM GKHD WHERE DJBH=?")).add(number).scalar().toString(),
        QStringLiteral("改名"));
    QCOMPARE(bindingtest::voucherState(database, number), 0);
  }

  // Three issues posted, one then deleted from the archive: the reversal gives the volume's
  // copies back to the other two and takes them from the volume.
  void reversalSkipsAnIssueDeletedSince_data() { testsupport::addEngineRows(); }
  void reversalSkipsAnIssueDeletedSince() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int first = addIssue(database, QStringLiteral("Q1"), 5);
    const int second = addIssue(database, QStringLiteral("Q2"), 5);
    const int third = addIssue(database, QStringLiteral("Q3"), 5);
    Vouchers vouchers(database);
    const QString number = vouchers.addVoucher(QStringLiteral("V1"), 2, {first, second, third});
    BindingPosting posting;
    Answer yes(true);
    QCOMPARE(vouchers.list.post(posting, &yes).message, QStringLiteral("登帐成功！"));
    Query(database, QStringLiteral("DELETE FROM QKDA WHERE Id=?")).add(second).exec();
    QCOMPARE(vouchers.list.unpost(posting).message, QStringLiteral("反登帐成功！"));
    QCOMPARE(bindingtest::voucherState(database, number), 0);
    QCOMPARE(copiesOf(database, first), 5);
    QCOMPARE(copiesOf(database, third), 5);
    QCOMPARE(volumeCopies(database, QStringLiteral("V1")), 0);
  }

  // A voucher naming an issue deleted from the archive is refused before anything changes, the
  // issue row named by its place in the voucher.
  void postingNamingADeletedIssueIsRefused_data() { testsupport::addEngineRows(); }
  void postingNamingADeletedIssueIsRefused() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int first = addIssue(database, QStringLiteral("Q1"), 5);
    const int gone = addIssue(database, QStringLiteral("Q2"), 5);
    Vouchers vouchers(database);
    const QString number = vouchers.addVoucher(QStringLiteral("V1"), 2, {first, -1, gone});
    Query(database, QStringLiteral("DELETE FROM QKDA WHERE Id=?")).add(gone).exec();
    BindingPosting posting;
    Answer yes(true);
    const DocumentList::PostingResult result = vouchers.list.post(posting, &yes);
    QVERIFY(!result.done);
    QCOMPARE(result.message, QStringLiteral("第3行：该期刊不存在，不可登帐！"));
    QCOMPARE(copiesOf(database, first), 5);
    QCOMPARE(bindingtest::periodicalsOf(database, QStringLiteral("V1")), 0);
    QCOMPARE(bindingtest::voucherState(database, number), 0);
  }

  // 反登帐 of a voucher not posted saves its edits and does nothing else.
  void reversalOfAnOpenVoucherSavesItsEdits_data() { testsupport::addEngineRows(); }
  void reversalOfAnOpenVoucherSavesItsEdits() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int issue = addIssue(database, QStringLiteral("Q1"), 5);
    Vouchers vouchers(database);
    const QString number = vouchers.addVoucher(QStringLiteral("V1"), 1, {issue});
    vouchers.list.rows().setValue(vouchers.list.currentRow(), QStringLiteral("Name"), QStringLiteral("改名"));
    BindingPosting posting;
    const DocumentList::PostingResult result = vouchers.list.unpost(posting);
    QVERIFY(!result.done);
    QCOMPARE(result.message, QString());
    QCOMPARE(
        Query(database, QStringLiteral("SELECT Name FROM GKHD WHERE DJBH=?")).add(number).scalar().toString(),
        QStringLiteral("改名"));
    QCOMPARE(copiesOf(database, issue), 5);
  }

  // Three issues, the second with every copy on loan: refused, naming it; nothing changes.
  void issueWithEveryCopyOnLoanIsRefusedByName_data() { testsupport::addEngineRows(); }
  void issueWithEveryCopyOnLoanIsRefusedByName() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int first = addIssue(database, QStringLiteral("Q1"), 5);
    const int second = addIssue(database, QStringLiteral("Q2"), 3, 3);
    const int third = addIssue(database, QStringLiteral("Q3"), 5);
    const QList<QPair<int, int>> before = bindingtest::everyPeriodicalsCopies(database);
    Vouchers vouchers(database);
    const QString number = vouchers.addVoucher(QStringLiteral("V1"), 1, {first, second, third});
    BindingPosting posting;
    QCOMPARE(vouchers.list.post(posting).message, QStringLiteral("Q2：注销数量超过在库数量，不可登帐！"));
    QCOMPARE(bindingtest::everyPeriodicalsCopies(database), before);
    QCOMPARE(bindingtest::voucherState(database, number), 0);

    // A loan between the check and the transaction fails the posting as a whole.
    Query(database, QStringLiteral("UPDATE QKDA SET JYSL=0 WHERE Id=?")).add(second).exec();
    OvertakenPosting overtaken([&] {
      Query(fixture.openAnother(), QStringLiteral("UPDATE QKDA SET JYSL=3 WHERE Id=?")).add(second).exec();
    });
    const DocumentList::PostingResult result = vouchers.list.post(overtaken);
    QCOMPARE(result.message, QStringLiteral("登帐失败！"));
    QVERIFY(result.readAgain);
    QCOMPARE(bindingtest::everyPeriodicalsCopies(database), before);
    QCOMPARE(bindingtest::periodicalsOf(database, QStringLiteral("V1")), 0);
    QCOMPARE(bindingtest::voucherState(database, number), 0);
  }

  // The same voucher posted at two workstations: the first posts, the second fails, the
  // copies moved once. A reversal of a volume whose copies are lent is refused.
  void twoWorkstationsPostTheSameVoucher_data() { testsupport::addEngineRows(); }
  void twoWorkstationsPostTheSameVoucher() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int issue = addIssue(database, QStringLiteral("Q1"), 5);
    Vouchers here(database);
    const QString number = here.addVoucher(QStringLiteral("V1"), 2, {issue});
    Vouchers there(fixture.openAnother());
    there.choose(number);
    BindingPosting posting;
    QCOMPARE(here.list.post(posting).message, QStringLiteral("登帐成功！"));
    BindingPosting otherPosting;
    Answer yes(true);
    const DocumentList::PostingResult late = there.list.post(otherPosting, &yes);
    QCOMPARE(late.message, QStringLiteral("该单据已被其他工作站修改，已重新读取！"));
    QVERIFY(late.readAgain);
    QCOMPARE(copiesOf(database, issue), 3);
    QCOMPARE(volumeCopies(database, QStringLiteral("V1")), 2);
    QCOMPARE(bindingtest::periodicalsOf(database, QStringLiteral("V1")), 1);

    Query(database, QStringLiteral("UPDATE QKDA SET JYSL=1 WHERE BarCode='V1'")).exec();
    QCOMPARE(here.list.unpost(posting).message, QStringLiteral("库存数量将少于借出数量，不可反登帐！"));
    QCOMPARE(copiesOf(database, issue), 3);
    QCOMPARE(bindingtest::voucherState(database, number), 1);
  }

  // Two vouchers binding into the same new barcode, the second looked up before the first
  // committed: one periodical, the second posting fails.
  void twoVouchersOfOneNewBarcodeMakeOnePeriodical_data() { testsupport::addEngineRows(); }
  void twoVouchersOfOneNewBarcodeMakeOnePeriodical() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int issue = addIssue(database, QStringLiteral("Q1"), 5);
    Vouchers here(database);
    const QString first = here.addVoucher(QStringLiteral("V1"), 1, {issue});
    const QString second = here.addVoucher(QStringLiteral("V1"), 1, {issue});
    const db::Database another = fixture.openAnother();
    Vouchers there(another);
    there.choose(first);
    here.choose(second);
    OvertakenPosting overtaken([&] {
      BindingPosting posting;
      QCOMPARE(there.list.post(posting).message, QStringLiteral("登帐成功！"));
    });
    QCOMPARE(here.list.post(overtaken).message, QStringLiteral("登帐失败！"));
    QCOMPARE(bindingtest::periodicalsOf(database, QStringLiteral("V1")), 1);
    QCOMPARE(volumeCopies(database, QStringLiteral("V1")), 1);
    QCOMPARE(copiesOf(database, issue), 4);
    QCOMPARE(bindingtest::voucherState(database, second), 0);
  }

  // Two workstations bind into the same new barcode typed in two letter cases at the same
  // moment, the second while the first's commit is held back: one volume, the second fails and
  // its issue keeps its copies.
  void sameNewBarcodeInTwoLetterCasesAtOnce_data() { testsupport::addEngineRows(); }
  void sameNewBarcodeInTwoLetterCasesAtOnce() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int issue = addIssue(database, QStringLiteral("Q1"), 5);
    const int otherIssue = addIssue(database, QStringLiteral("Q2"), 5);
    Vouchers here(database);
    const QString second = here.addVoucher(QStringLiteral("vn9"), 1, {otherIssue});
    const QString first = here.addVoucher(QStringLiteral("VN9"), 1, {issue});
    QString secondResult;
    testsupport::CommitHeldBack there(fixture, database, [&](const db::Database& connection) {
      Vouchers vouchers(connection);
      vouchers.choose(second);
      BindingPosting posting;
      secondResult = vouchers.list.post(posting).message;
    });
    here.choose(first);
    BindingPosting posting;
    QCOMPARE(here.list.post(posting).message, QStringLiteral("登帐成功！"));
    QVERIFY(there.wait());
    QCOMPARE(secondResult, QStringLiteral("登帐失败！"));
    QCOMPARE(bindingtest::periodicalsOf(database, QStringLiteral("vn9")), 1);
    QCOMPARE(copiesOf(database, issue), 4);
    QCOMPARE(copiesOf(database, otherIssue), 5);
    QCOMPARE(bindingtest::voucherState(database, second), 0);
  }

  // Two vouchers binding the same issues listed in opposite orders, posted and reversed at two
  // workstations at the same instants, round after round: every posting and reversal goes
  // through, and the issues end with the copies they started with.
  void issuesSharedInOppositeOrdersNeverDeadlock_data() { testsupport::addEngineRows(); }
  void issuesSharedInOppositeOrdersNeverDeadlock() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int a = addIssue(database, QStringLiteral("QA"), 50);
    const int b = addIssue(database, QStringLiteral("QB"), 50);
    QStringList numbers;
    {
      Vouchers vouchers(database);
      numbers << vouchers.addVoucher(QStringLiteral("V1"), 1, {a, b})
              << vouchers.addVoucher(QStringLiteral("V2"), 1, {b, a});
    }
    constexpr int rounds = 25;
    std::vector<QStringList> said(2);
    std::barrier<> together(2);
    std::vector<std::thread> workstations;
    for (int w = 0; w < 2; ++w)
      workstations.emplace_back([&, w] {
        const db::Database connection = fixture.openAnother();
        Vouchers vouchers(connection);
        vouchers.choose(numbers.at(w));
        Answer yes(true);
        BindingPosting posting;
        for (int round = 0; round < rounds; ++round) {
          together.arrive_and_wait();
          said[w] << vouchers.list.post(posting, &yes).message;
          together.arrive_and_wait();
          said[w] << vouchers.list.unpost(posting).message;
        }
      });
    for (std::thread& workstation : workstations) workstation.join();
    for (const QStringList& messages : said) {
      QCOMPARE(messages.size(), 2 * rounds);
      for (int at = 0; at < messages.size(); ++at)
        QCOMPARE(messages.at(at),
                 at % 2 == 0 ? QStringLiteral("登帐成功！") : QStringLiteral("反登帐成功！"));
    }
    QCOMPARE(copiesOf(database, a), 50);
    QCOMPARE(copiesOf(database, b), 50);
  }

  // Keys drawn at two workstations in turn never meet.
  void idsDrawnAtTwoWorkstationsDiffer_data() { testsupport::addEngineRows(); }
  void idsDrawnAtTwoWorkstationsDiffer() {
    LIBRARY_TEST_DATABASE(fixture);
    Vouchers here(fixture.database());
    Vouchers there(fixture.openAnother());
    QSet<int> keys;
    for (int turn = 0; turn < 5; ++turn)
      for (Vouchers* vouchers : {&here, &there}) {
        QVERIFY(vouchers->list.append(bindingtest::today, QStringLiteral("张三")) >= 0);
        keys.insert(vouchers->list.currentKey().toInt());
      }
    QCOMPARE(keys.size(), 10);
    QVERIFY(here.list.save());
    QVERIFY2(there.list.save(), qPrintable(there.list.lastError()));
  }

  // Issues are added to or taken from a voucher only while it is open: another workstation
  // that still shows a posted voucher open cannot change its issues, and the posting takes the
  // issues stored then, whatever an earlier list showed.
  void issuesOfAPostedVoucherStayAsPosted_data() { testsupport::addEngineRows(); }
  void issuesOfAPostedVoucherStayAsPosted() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int first = addIssue(database, QStringLiteral("Q1"), 5);
    const int second = addIssue(database, QStringLiteral("Q2"), 5);
    Vouchers here(database);
    const QString number = here.addVoucher(QStringLiteral("V1"), 1, {first});
    Vouchers there(fixture.openAnother());
    there.choose(number);
    QVERIFY(there.issues.append({{QStringLiteral("Qkid"), second}}) >= 0);
    QVERIFY(there.list.save());
    BindingPosting posting;
    QCOMPARE(here.list.post(posting).message, QStringLiteral("登帐成功！"));
    QCOMPARE(copiesOf(database, second), 4);

    QVERIFY(there.issues.append({{QStringLiteral("Qkid"), first}}) >= 0);
    QVERIFY(!there.list.save());
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM GKHDMX")).scalar().toInt(), 2);
    here.list.readAgain();
    QCOMPARE(here.list.unpost(posting).message, QStringLiteral("反登帐成功！"));
    QCOMPARE(copiesOf(database, first), 5);
    QCOMPARE(copiesOf(database, second), 5);
  }

  // The posting's commit goes unanswered: the list is to be read again, and what it then
  // shows agrees with the copies stored.
  void unansweredCommitIsReadAgain_data() { testsupport::addEngineRows(); }
  void unansweredCommitIsReadAgain() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    const int issue = addIssue(database, QStringLiteral("Q1"), 5);
    Vouchers vouchers(database);
    const QString number = vouchers.addVoucher(QStringLiteral("V1"), 2, {issue});
    BindingPosting posting;
    fixture.loseNextCommitAnswer(database);
    const DocumentList::PostingResult result = vouchers.list.post(posting);
    database.setBeforeCommit({});
    QCOMPARE(result.message, QStringLiteral("数据库连接中断，无法确认事务是否已经提交！"));
    QVERIFY(result.readAgain);
    vouchers.list.readAgain();
    vouchers.choose(number);
    const bool posted = vouchers.list.currentState() == 1;
    QCOMPARE(posted, fixture.dialect() == db::Dialect::Sqlite);
    QCOMPARE(copiesOf(database, issue), posted ? 3 : 5);
    QCOMPARE(bindingtest::periodicalsOf(database, QStringLiteral("V1")), posted ? 1 : 0);
  }
};

QTEST_GUILESS_MAIN(BindingPostingTest)
#include "tst_bindingposting.moc"
