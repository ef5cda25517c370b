#include <QTest>

#include "DeskFixture.h"
#include "circulation/desk/LendingDesk.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"

using namespace deskfixture;
using circulation::DeskOutcome;
using circulation::LendingDesk;
using circulation::ListsToReload;

namespace {

enum class Operation { Lend, Renew, Return, Loss, Found };

const QString kConnectionLost =
    QStringLiteral("数据库连接中断，操作可能已经完成，已重新读取借阅记录，请核对！");
const QString kServerUnreachable = QStringLiteral("无法连接数据库服务器，请稍后再试！");

// A book desk with reader B1 identified, one current loan, one
// lost loan and two items on the shelf (X1, X2).
struct OpenDesk {
  explicit OpenDesk(const db::Database& database) : desk(database, kindOf(0), &prompts) {
    const int category = addCategory(database, 30, 10, 5);
    const int reader = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), category);
    currentLoan = addLoan(database, kindOf(0),
                          addItem(database, kindOf(0), QStringLiteral("C0"), QStringLiteral("X0"), 1, 1),
                          reader, kToday.addDays(10));
    lostLoan = addLoan(database, kindOf(0),
                       addItem(database, kindOf(0), QStringLiteral("C9"), QStringLiteral("X9"), 0, 0), reader,
                       kToday.addDays(-10), 3);
    addItem(database, kindOf(0), QStringLiteral("C1"), QStringLiteral("X1"), 2);
    addItem(database, kindOf(0), QStringLiteral("C2"), QStringLiteral("X2"), 2);
    desk.setContext({kOperator, 0.1, kToday});
    desk.setListReloader([this](const ListsToReload& lists) {
      reloads.append(lists);
      desk.currentLoans();
      desk.lostItems();
    });
    desk.findReaderByBarCode(QStringLiteral("B1"));
  }

  DeskOutcome run(Operation operation) {
    switch (operation) {
      case Operation::Lend:
        desk.findItemByBarCode(QStringLiteral("X1"));
        return desk.lend(QString(), QDate());
      case Operation::Renew:
        return desk.renew(currentLoan, QDate());
      case Operation::Return:
        return desk.returnLoan(currentLoan, QString(), QString());
      case Operation::Loss:
        return desk.reportLost(currentLoan, QString());
      case Operation::Found:
        return desk.recordFound(lostLoan, QString(), QString());
    }
    return {};
  }

  DeskOutcome lendSecondItem() {
    prompts.shown.clear();
    desk.findItemByBarCode(QStringLiteral("X2"));
    return desk.lend(QString(), QDate());
  }

  RecordingPrompts prompts;
  LendingDesk desk;
  QList<ListsToReload> reloads;
  int currentLoan = 0;
  int lostLoan = 0;
};

// What the loans of the database look like: any operation changes it.
QString loanFingerprint(const db::Database& database) {
  return db::Query(database, QStringLiteral("SELECT count(*) || ':' || coalesce(sum(State), 0) FROM TSJYJL"))
      .scalar()
      .toString();
}

}  // namespace

// Runs alone (the server restart breaks every connection to it).
class TestDeskDatabaseFailures : public QObject {
  Q_OBJECT

 private slots:
  void init() { platform::setWorkstationTodayForTesting(kToday); }
  void cleanup() { platform::setWorkstationTodayForTesting(QDate()); }

  // The answer to the operation's COMMIT never comes: the desk says the work may be done and
  // shows what is stored, never the failure message that would have the librarian do it again.
  void commitAnswerLost_data() {
    QTest::addColumn<int>("operation");
    QTest::newRow("postgres:lend") << int(Operation::Lend);
    QTest::newRow("postgres:renew") << int(Operation::Renew);
    QTest::newRow("postgres:return") << int(Operation::Return);
    QTest::newRow("postgres:loss") << int(Operation::Loss);
    QTest::newRow("postgres:found") << int(Operation::Found);
  }
  void commitAnswerLost() {
    QFETCH(int, operation);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    OpenDesk open(database);
    const QString before = loanFingerprint(database);
    // Only the commit that carries the operation's loan change.
    database.setBeforeCommit([&] {
      if (loanFingerprint(database) != before) fixture.endSessionOf(database);
    });
    const DeskOutcome outcome = open.run(Operation(operation));
    database.setBeforeCommit({});

    QCOMPARE(outcome.kind, DeskOutcome::Kind::Unknown);
    QCOMPARE(open.prompts.shown, QStringList{kConnectionLost});
    QCOMPARE(open.reloads, (QList<ListsToReload>{{true, true}}));
    QCOMPARE(loanFingerprint(database), before);
    QVERIFY(open.lendSecondItem().done());
  }

  // Another workstation holds the file's write lock past the time-out: after its own failure
  // message the desk says the database is busy.
  void lockedFileSaysBusy_data() {
    QTest::addColumn<int>("unused");
    QTest::newRow("sqlite") << 0;
  }
  void lockedFileSaysBusy() {
    LIBRARY_TEST_DATABASE(fixture);
    OpenDesk open(fixture.database());
    open.desk.findItemByBarCode(QStringLiteral("X1"));
    fixture.database().setBusyTimeout(200);
    const db::Database other = fixture.openAnother();
    db::Transaction holding(other);
    const DeskOutcome outcome = open.desk.lend(QString(), QDate());
    QCOMPARE(outcome.kind, DeskOutcome::Kind::Failed);
    QCOMPARE(open.prompts.shown,
             (QStringList{QStringLiteral("借阅处理失败！"), QStringLiteral("数据库正忙，请稍后再试！")}));
  }

  // The server stops while the desk is open and starts again: the next lend works without
  // restarting the program; while it is away the librarian is told so on the first try.
  void serverRestart_data() {
    QTest::addColumn<int>("unused");
    QTest::newRow("postgres") << 0;
  }
  void serverRestart() {
    LIBRARY_REQUIRE_SERVER_CONTROL();
    LIBRARY_TEST_DATABASE(fixture);
    OpenDesk open(fixture.database());

    open.desk.findItemByBarCode(QStringLiteral("X1"));
    const QString stopped = testsupport::TestServer::stop();
    QVERIFY2(stopped.isEmpty(), qPrintable(stopped));
    const DeskOutcome away = open.desk.lend(QString(), QDate());
    const QString started = testsupport::TestServer::start();
    QVERIFY2(started.isEmpty(), qPrintable(started));

    QCOMPARE(away.kind, DeskOutcome::Kind::Failed);
    // Said alone: "借阅处理失败！" would have the librarian look for a fault in the loan.
    QCOMPARE(open.prompts.shown, QStringList{kServerUnreachable});
    const DeskOutcome lent = open.lendSecondItem();
    QVERIFY(lent.done());
    QCOMPARE(open.prompts.shown, QStringList{QStringLiteral("完成借阅处理！")});
    QCOMPARE(open.desk.currentLoans().size(), 2);
  }
};

QTEST_GUILESS_MAIN(TestDeskDatabaseFailures)
#include "tst_deskdatabasefailures.moc"
