#include <QTest>

#include "WithdrawalFixture.h"
#include "documents/DocumentList.h"
#include "documents/withdrawal/WithdrawalItems.h"
#include "documents/withdrawal/WithdrawalPosting.h"
#include "periodicals/withdrawal/PeriodicalWithdrawals.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using db::Query;
using documents::DocumentList;
using periodicals::PeriodicalWithdrawals;
using periodicalstest::addPeriodical;
using periodicalstest::addWithdrawal;
using periodicalstest::copiesOf;
using periodicalstest::everyPeriodicalsCopies;
using periodicalstest::withdrawalState;

namespace {

const QDate today(2026, 3, 15);
const QDate monthAgo(2026, 2, 15);

struct WithdrawalPosting : documents::WithdrawalPosting {
  WithdrawalPosting() : documents::WithdrawalPosting(PeriodicalWithdrawals::kind()) {}
};

// The withdrawal window's vouchers, read as it reads them.
struct Vouchers {
  explicit Vouchers(const db::Database& database)
      : list(database, PeriodicalWithdrawals::kind().windowKind()) {
    list.open(monthAgo, today);
  }
  // Makes the voucher `number` current.
  Vouchers& at(const QString& number) {
    for (int row = 0; row < list.rows().rowCount(); ++row)
      if (list.value(row, QStringLiteral("DJBH")).toString() == number) list.rows().setCurrentRow(row);
    return *this;
  }
  DocumentList list;
};

}  // namespace

class PeriodicalWithdrawalTest : public QObject {
  Q_OBJECT

 private slots:
  // Two vouchers posted, then both reversed: every periodical's copies are back where they
  // started; an empty quantity moves none.
  void postingThenReversingRestoresEveryPeriodical_data() {
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<int>("afterPosting");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":three") << QVariant(3) << 3;
      QTest::newRow(QByteArray(engine) + ":all not on loan") << QVariant(4) << 2;
      QTest::newRow(QByteArray(engine) + ":empty") << QVariant() << 6;
    }
  }
  void postingThenReversingRestoresEveryPeriodical() {
    QFETCH(QVariant, quantity);
    QFETCH(int, afterPosting);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addPeriodical(database, QStringLiteral("Q0"), 9);
    addWithdrawal(database, QStringLiteral("1"), addPeriodical(database, QStringLiteral("Q1"), 6, 2),
                  quantity, 0, today);
    addWithdrawal(database, QStringLiteral("2"), addPeriodical(database, QStringLiteral("Q2"), 3), 1, 0,
                  today);
    const QList<QPair<int, int>> before = everyPeriodicalsCopies(database);
    Vouchers vouchers(database);
    WithdrawalPosting posting;
    QCOMPARE(vouchers.at(QStringLiteral("1")).list.post(posting).message, QStringLiteral("登帐成功！"));
    QCOMPARE(vouchers.at(QStringLiteral("2")).list.post(posting).message, QStringLiteral("登帐成功！"));
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), afterPosting);
    QCOMPARE(copiesOf(database, QStringLiteral("Q2")), 2);
    QCOMPARE(copiesOf(database, QStringLiteral("Q0")), 9);
    QCOMPARE(withdrawalState(database, QStringLiteral("1")), 1);
    QCOMPARE(vouchers.at(QStringLiteral("1")).list.post(posting).message,
             QStringLiteral("单据已登帐，不可再次登帐！"));
    QCOMPARE(vouchers.at(QStringLiteral("1")).list.unpost(posting).message, QStringLiteral("反登帐成功！"));
    QCOMPARE(vouchers.at(QStringLiteral("2")).list.unpost(posting).message, QStringLiteral("反登帐成功！"));
    QCOMPARE(everyPeriodicalsCopies(database), before);
    QCOMPARE(withdrawalState(database, QStringLiteral("1")), 0);
    QCOMPARE(withdrawalState(database, QStringLiteral("2")), 0);
  }

  // Refusals leave every periodical's copies and the voucher as they were.
  void postingRefusals_data() {
    QTest::addColumn<QString>("periodical");
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<QString>("message");
    for (const char* engine : {"sqlite", "postgres"}) {
      const auto row = [engine](const char* name) -> QTestData& {
        return QTest::newRow(QByteArray(engine) + ':' + name);
      };
      row("more than not on loan") << "Q1" << QVariant(3) << "注销数量超过在库数量，不可登帐！";
      row("negative quantity") << "Q1" << QVariant(-1) << "注销数量不能为负数，不可登帐！";
      row("no periodical chosen") << "-1" << QVariant(1) << "该期刊不存在，不可登帐！";
      row("no periodical at all") << "" << QVariant(1) << "没有指定期刊，不可登帐！";
    }
  }
  void postingRefusals() {
    QFETCH(QString, periodical);
    QFETCH(QVariant, quantity);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int id = addPeriodical(database, QStringLiteral("Q1"), 3, 1);
    const QVariant named = periodical == QLatin1String("Q1") ? QVariant(id)
                           : periodical.isEmpty()            ? QVariant()
                                                             : QVariant(periodical.toInt());
    addWithdrawal(database, QStringLiteral("1"), named, quantity, 0, today);
    Vouchers vouchers(database);
    WithdrawalPosting posting;
    QCOMPARE(vouchers.list.post(posting).message, message);
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), 3);
    QCOMPARE(withdrawalState(database, QStringLiteral("1")), 0);
  }

  // A posted voucher whose periodical is gone, or that names none, is not reversed; it stays
  // posted.
  void reversalRefusals_data() {
    QTest::addColumn<QVariant>("periodical");
    QTest::addColumn<QString>("message");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":periodical gone")
          << QVariant(12345) << "该期刊不存在，不可反登帐！";
      QTest::newRow(QByteArray(engine) + ":no periodical") << QVariant() << "没有指定期刊，不可登帐！";
    }
  }
  void reversalRefusals() {
    QFETCH(QVariant, periodical);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addWithdrawal(database, QStringLiteral("1"), periodical, 1, 1, today);
    Vouchers vouchers(database);
    WithdrawalPosting posting;
    QCOMPARE(vouchers.list.unpost(posting).message, message);
    QCOMPARE(withdrawalState(database, QStringLiteral("1")), 1);
  }

  // Two workstations post the same voucher: one succeeds, the other fails; the copies drop once.
  void twoWorkstationsPostTheSameVoucher_data() { testsupport::addEngineRows(); }
  void twoWorkstationsPostTheSameVoucher() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addWithdrawal(database, QStringLiteral("1"), addPeriodical(database, QStringLiteral("Q1"), 6), 2, 0,
                  today);
    Vouchers here(database);
    Vouchers there(fixture.openAnother());
    WithdrawalPosting posting;
    QCOMPARE(here.list.post(posting).message, QStringLiteral("登帐成功！"));
    QCOMPARE(there.list.post(posting).message, QStringLiteral("该单据已被其他工作站修改，已重新读取！"));
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), 4);
    QCOMPARE(withdrawalState(database, QStringLiteral("1")), 1);
    // Reversed at both: the copies come back once.
    there.list.readAgain();
    QCOMPARE(there.list.currentState(), 1);
    QCOMPARE(here.list.unpost(posting).message, QStringLiteral("反登帐成功！"));
    QCOMPARE(there.list.unpost(posting).message, QStringLiteral("该单据已被其他工作站修改，已重新读取！"));
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), 6);
  }

  // The voucher changed at another workstation after this one read it (its quantity or its
  // periodical; or reversed, changed and posted again): posting or reversing what was read
  // fails and moves no copy.
  void voucherChangedElsewhereFailsThePosting_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("postedAgain");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":quantity") << "ZXSL" << false;
      QTest::newRow(QByteArray(engine) + ":periodical") << "QKId" << false;
      QTest::newRow(QByteArray(engine) + ":quantity, posted again") << "ZXSL" << true;
    }
  }
  void voucherChangedElsewhereFailsThePosting() {
    QFETCH(QString, field);
    QFETCH(bool, postedAgain);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addWithdrawal(database, QStringLiteral("1"), addPeriodical(database, QStringLiteral("Q1"), 6), 2,
                  postedAgain ? 1 : 0, today);
    const int other = addPeriodical(database, QStringLiteral("Q2"), 6);
    if (postedAgain) Query(database, QStringLiteral("UPDATE QKDA SET KCZL=4 WHERE BarCode='Q1'")).exec();
    Vouchers here(database);
    Vouchers there(fixture.openAnother());
    WithdrawalPosting posting;
    if (postedAgain) QCOMPARE(there.list.unpost(posting).message, QStringLiteral("反登帐成功！"));
    QVERIFY(there.list.rows().setValue(there.list.currentRow(), field,
                                       field == QLatin1String("ZXSL") ? 3 : other));
    QVERIFY(there.list.save());
    if (postedAgain) QCOMPARE(there.list.post(posting).message, QStringLiteral("登帐成功！"));
    const QList<QPair<int, int>> before = everyPeriodicalsCopies(database);

    const DocumentList::PostingResult late =
        postedAgain ? here.list.unpost(posting) : here.list.post(posting);
    QCOMPARE(late.message, QStringLiteral("该单据已被其他工作站修改，已重新读取！"));
    QVERIFY(late.readAgain);
    QCOMPARE(everyPeriodicalsCopies(database), before);
    QCOMPARE(withdrawalState(database, QStringLiteral("1")), postedAgain ? 1 : 0);
  }

  // The answer to the posting's commit never came: the operator is told so, and the list read
  // again shows what is stored, the copies moved with the state or not at all.
  void unansweredCommitIsToldApart_data() { testsupport::addEngineRows(); }
  void unansweredCommitIsToldApart() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    addWithdrawal(database, QStringLiteral("1"), addPeriodical(database, QStringLiteral("Q1"), 6), 2, 0,
                  today);
    Vouchers vouchers(database);
    WithdrawalPosting posting;
    fixture.loseNextCommitAnswer(database, [&] { return copiesOf(database, QStringLiteral("Q1")) == 4; });
    const DocumentList::PostingResult result = vouchers.list.post(posting);
    database.setBeforeCommit({});
    QCOMPARE(result.message, QStringLiteral("数据库连接中断，无法确认事务是否已经提交！"));
    QVERIFY(result.readAgain);
    vouchers.list.readAgain();
    const int stored = withdrawalState(database, QStringLiteral("1"));
    QCOMPARE(vouchers.list.currentState(), stored);
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), stored == 1 ? 4 : 6);
    QCOMPARE(stored, fixture.dialect() == db::Dialect::Sqlite ? 1 : 0);
  }

  // The look-up of a typed barcode or code: exactly as typed, the first periodical of it by
  // id; nothing for no match.
  void lookUpByTypedText_data() { testsupport::addEngineRows(); }
  void lookUpByTypedText() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const documents::WithdrawalKind kind = PeriodicalWithdrawals::kind();
    const int first = addPeriodical(database, QStringLiteral("Q1"), 1);
    addPeriodical(database, QStringLiteral("Q1"), 1);
    const int second = addPeriodical(database, QStringLiteral("Q2"), 1);
    using documents::WithdrawalItems;
    QCOMPARE(
        WithdrawalItems::findItem(database, kind, QStringLiteral("BarCode"), QStringLiteral("Q1")).toInt(),
        first);
    QCOMPARE(WithdrawalItems::findItem(database, kind, QStringLiteral("Code"), QStringLiteral("CQ2")).toInt(),
             second);
    QVERIFY(
        WithdrawalItems::findItem(database, kind, QStringLiteral("BarCode"), QStringLiteral(" Q1")).isNull());
    QVERIFY(WithdrawalItems::findItem(database, kind, QStringLiteral("Code"), QStringLiteral("' OR ''='"))
                .isNull());
  }

  // The window's look-up columns come from the periodicals read once: one added later shows
  // nothing; the twin lists only the vouchers whose periodical is still there, with its name,
  // year and issues.
  void lookUpColumnsAndTheTwin_data() { testsupport::addEngineRows(); }
  void lookUpColumnsAndTheTwin() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const documents::WithdrawalKind kind = PeriodicalWithdrawals::kind();
    addWithdrawal(database, QStringLiteral("1"), addPeriodical(database, QStringLiteral("Q1"), 6), 2, 0,
                  today);
    auto items = std::make_shared<documents::WithdrawalItems>(kind);
    items->read(database);
    addWithdrawal(database, QStringLiteral("2"), addPeriodical(database, QStringLiteral("Q2"), 6), 2, 0,
                  today);
    addWithdrawal(database, QStringLiteral("3"), -1, 2, 0, today);
    Vouchers vouchers(database);
    documents::WithdrawalItems::addLookupColumns(vouchers.list.rows(), items);
    const platform::BatchTable& rows = vouchers.list.rows();
    QCOMPARE(rows.rowCount(), 3);
    QCOMPARE(rows.value(0, QStringLiteral("QKNAME")).toString(), QStringLiteral("期刊"));
    QCOMPARE(rows.value(0, QStringLiteral("QKBARCODE")).toString(), QStringLiteral("Q1"));
    QCOMPARE(rows.value(0, QStringLiteral("QKCODE")).toString(), QStringLiteral("CQ1"));
    QCOMPARE(rows.value(0, QStringLiteral("QKND")).toString(), QStringLiteral("2025"));
    QCOMPARE(rows.value(0, QStringLiteral("QKZQH")).toString(), QStringLiteral("100"));
    QVERIFY(rows.value(1, QStringLiteral("QKNAME")).isNull());

    DocumentList twin(database, kind.queryKind());
    twin.setReadOnly(true);
    twin.open(monthAgo, today);
    QCOMPARE(twin.rows().rowCount(), 2);
    QCOMPARE(twin.value(1, QStringLiteral("qkName")).toString(), QStringLiteral("期刊"));
    QCOMPARE(twin.value(1, QStringLiteral("qkqh")).toString(), QStringLiteral("Q2"));
  }
};

QTEST_GUILESS_MAIN(PeriodicalWithdrawalTest)
#include "tst_periodicalwithdrawal.moc"
