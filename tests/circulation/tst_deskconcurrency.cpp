/*
 * Runs two threads as two workstations on one database, each thread with its own connection. Both
 * threads meet at a barrier right before a lend, return, loss or renewal, so the two operations
 * race. There are kRounds rounds, each on its own rows. twoWorkstations collects what each desk
 * reported in each round. The tests then check three things: exactly one desk won each round, the
 * loser showed only the expected message, and the stored counters and loan rows changed exactly
 * once per round. guardsAlone calls LoanWriter directly, leaving out the desk's own checks, to
 * show that the write statements alone stop a second lend of the last copy.
 */
#include <QTest>
#include <barrier>
#include <functional>
#include <thread>
#include <vector>

#include "DeskFixture.h"
#include "circulation/desk/LendingDesk.h"
#include "circulation/desk/LoanRefused.h"
#include "circulation/desk/LoanWriter.h"
#include "platform/Clock.h"
#include "platform/db/DbError.h"
#include "support/TestDatabase.h"

using namespace deskfixture;
using circulation::DeskOutcome;
using circulation::LendingDesk;

namespace {

// Each round works on its own item, reader or loan, so rounds cannot disturb each other and each
// test tries this many races.
constexpr int kRounds = 40;
// This is also the barrier's count: neither thread passes the barrier until both have arrived.
constexpr int kDesks = 2;

// What one desk saw in one round.
struct Seen {
  // Stays false when the thread stopped before reaching that round, so a failed connection shows
  // up as a round nobody won.
  bool done = false;
  QStringList shown;
};

// Two workstations, each a thread with its own connection, meeting at `start` before each
// round's operation so both act at the same instant. `round(desk, round, connection, start)`
// returns what that desk saw.
std::vector<std::vector<Seen>> twoWorkstations(
    const testsupport::TestDatabase& fixture,
    const std::function<Seen(int, int, const db::Database&, std::barrier<>&)>& round) {
  // Indexed as seen[desk][round]. Each thread writes only its own row, so the threads share no
  // element.
  std::vector<std::vector<Seen>> seen(kDesks, std::vector<Seen>(kRounds));
  // The barrier is reused every round: each time both desks arrive, it releases them and starts
  // its next phase.
  std::barrier<> start(kDesks);
  std::vector<std::thread> threads;
  for (int desk = 0; desk < kDesks; ++desk) {
    // Only desk is copied. seen, start, fixture and round are captured by reference and stay alive
    // because every thread is joined before the function returns.
    threads.emplace_back([&, desk] {
      try {
        // A connection per thread makes the two desks separate database sessions, as two
        // workstations would be.
        const db::Database connection = fixture.openAnother();
        for (int r = 0; r < kRounds; ++r) seen[desk][r] = round(desk, r, connection, start);
      } catch (const db::DbError& error) {
        // A DbError ends that thread's remaining rounds. Those rounds keep done false, so the
        // per-round sum checks in the tests fail.
        qWarning("workstation %d: %s", desk, qPrintable(error.text()));
      }
    });
  }
  // Joining before the return keeps the captured references valid and makes every thread's writes
  // to seen visible here.
  for (auto& thread : threads) thread.join();
  return seen;
}

// A desk of one workstation, its reader identified.
struct Workstation {
  // Built anew inside each round, so no desk state carries over between rounds. prompts is
  // declared before desk and is therefore constructed before its address is handed to the desk.
  Workstation(const db::Database& connection, const QString& readerBarCode)
      : desk(connection, circulation::bookLending(), &prompts) {
    // Every workstation uses the same operator, a fine rate of 0.1 and kToday.
    desk.setContext({kOperator, 0.1, kToday});
    desk.findReaderByBarCode(readerBarCode);
  }
  RecordingPrompts prompts;
  LendingDesk desk;
};

// For statements whose :v is only a placeholder; it is always bound to 0.
int total(const db::Database& database, const QString& statement) {
  return countRows(database, statement, 0);
}

}  // namespace

class TestDeskConcurrency : public QObject {
  Q_OBJECT

 private slots:
  // Pins the workstation date to kToday for each test; cleanup hands back an invalid date to undo
  // it.
  void init() { platform::setWorkstationTodayForTesting(kToday); }
  void cleanup() { platform::setWorkstationTodayForTesting(QDate()); }

  void lastCopy_data() { testsupport::addEngineRows(); }
  // Two desks lend the only free copy of a book at once: one loan, the other desk is told the
  // book is out, and the counters match the loan rows.
  void lastCopy() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = circulation::bookLending();
    // Allows 30 days, 1000 loans and 1 renewal, so in this test only the copy count can refuse a
    // lend.
    const int category = addCategory(database, 30, 1000, 1);
    addReader(database, QStringLiteral("R0"), QStringLiteral("B0"), category);
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), category);
    // Each round's item has one held copy and none lent, so only one of the two lends can succeed.
    for (int r = 0; r < kRounds; ++r)
      addItem(database, k, QString::number(r), QStringLiteral("X%1").arg(r), 1);

    const auto seen =
        twoWorkstations(fixture, [](int desk, int r, const db::Database& connection, std::barrier<>& start) {
          // Desk 0 uses reader B0 and desk 1 uses reader B1: two readers want the same item at
          // once.
          Workstation station(connection, QStringLiteral("B%1").arg(desk));
          station.desk.findItemByBarCode(QStringLiteral("X%1").arg(r));
          // Reader and item are both found before the barrier, so only lend itself takes part in
          // the race.
          start.arrive_and_wait();
          return Seen{station.desk.lend(QString(), QDate()).done(), station.prompts.shown};
        });

    for (int r = 0; r < kRounds; ++r) {
      // A sum of 0 would mean both desks refused; a sum of 2 would mean the copy was lent twice.
      QCOMPARE(int(seen[0][r].done) + int(seen[1][r].done), 1);
      // The loser must have shown exactly one prompt, the expected message, and nothing else.
      const Seen& loser = seen[0][r].done ? seen[1][r] : seen[0][r];
      QCOMPARE(loser.shown, QStringList{QStringLiteral("此图书已经全部借出！")});
    }
    // Counts loan rows with STATE 0 through the :v placeholder; there must be exactly one per
    // round.
    QCOMPARE(total(database, QStringLiteral("SELECT count(*) FROM TSJYJL WHERE STATE = :v")), kRounds);
    // Every item must end with JYSL and JYCS both at 1. The :v <> 0 term is false with :v bound to
    // 0.
    QCOMPARE(
        total(database, QStringLiteral("SELECT count(*) FROM TSDA WHERE JYSL <> 1 OR JYCS <> 1 OR :v <> 0")),
        0);
  }

  void loanLimit_data() { testsupport::addEngineRows(); }
  // Two desks lend two different books to a reader allowed one more loan: one loan.
  void loanLimit() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = circulation::bookLending();
    for (int r = 0; r < kRounds; ++r) {
      // Each round gets its own reader, whose category allows one loan, and two items of five
      // copies each. Copies never run out, so only the reader's loan limit can refuse.
      addReader(database, QStringLiteral("R%1").arg(r), QStringLiteral("B%1").arg(r),
                addCategory(database, 30, 1, 1));
      for (int desk = 0; desk < kDesks; ++desk)
        addItem(database, k, QStringLiteral("%1-%2").arg(r).arg(desk),
                QStringLiteral("X%1-%2").arg(r).arg(desk), 5);
    }

    const auto seen =
        twoWorkstations(fixture, [](int desk, int r, const db::Database& connection, std::barrier<>& start) {
          // Both desks serve the same round's reader, but each lends its own item (X3-0 and X3-1
          // in round 3).
          Workstation station(connection, QStringLiteral("B%1").arg(r));
          station.desk.findItemByBarCode(QStringLiteral("X%1-%2").arg(r).arg(desk));
          start.arrive_and_wait();
          return Seen{station.desk.lend(QString(), QDate()).done(), station.prompts.shown};
        });

    for (int r = 0; r < kRounds; ++r) {
      QCOMPARE(int(seen[0][r].done) + int(seen[1][r].done), 1);
      const Seen& loser = seen[0][r].done ? seen[1][r] : seen[0][r];
      // The loser must show only the loan-limit message.
      QCOMPARE(loser.shown, QStringList{QStringLiteral("此读者只能借阅1本图书！")});
    }
    QCOMPARE(total(database, QStringLiteral("SELECT count(*) FROM TSJYJL WHERE STATE = :v")), kRounds);
    // The total of JYSL over all items equals kRounds, meaning exactly one copy was lent per
    // round. coalesce turns the sum over no rows into 0.
    QCOMPARE(total(database, QStringLiteral("SELECT coalesce(sum(JYSL), 0) - :v FROM TSDA")), kRounds);
  }

  void guardsAlone_data() { testsupport::addEngineRows(); }
  // The statements alone, without the desk's checks beforehand: the last copy goes once.
  void guardsAlone() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = circulation::bookLending();
    const int category = addCategory(database, 30, 1000, 1);
    std::vector<int> readers{addReader(database, QStringLiteral("R0"), QStringLiteral("B0"), category),
                             addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), category)};
    std::vector<int> items;
    for (int r = 0; r < kRounds; ++r)
      items.push_back(addItem(database, k, QString::number(r), QString::number(r), 1));

    const auto seen =
        twoWorkstations(fixture, [&](int desk, int r, const db::Database& connection, std::barrier<>& start) {
          // Using the writer directly leaves out the desk's checks, so only its statements decide
          // which lend goes through.
          circulation::LoanWriter writer(connection, k);
          // Each attempt carries its own code, for example N3-1 for round 3 and desk 1, with its
          // round's item and its desk's reader.
          circulation::NewLoan loan{QStringLiteral("N%1-%2").arg(r).arg(desk),
                                    kToday,
                                    kOperator,
                                    items[r],
                                    readers[desk],
                                    0,
                                    kToday,
                                    1000};
          start.arrive_and_wait();
          try {
            writer.lend(loan);
            return Seen{true, {}};
          } catch (const circulation::LoanRefused& refused) {
            // The refusal reason is stored as its number so the check below can compare it with
            // NoFreeCopy.
            return Seen{false, {QString::number(int(refused.reason()))}};
          }
        });

    const QString noFreeCopy = QString::number(int(circulation::LoanRefused::Reason::NoFreeCopy));
    for (int r = 0; r < kRounds; ++r) {
      QCOMPARE(int(seen[0][r].done) + int(seen[1][r].done), 1);
      QCOMPARE((seen[0][r].done ? seen[1][r] : seen[0][r]).shown, QStringList{noFreeCopy});
    }
    // Every item ends with exactly one copy lent.
    QCOMPARE(total(database, QStringLiteral("SELECT count(*) FROM TSDA WHERE JYSL <> 1 OR :v <> 0")), 0);
  }

  // The three operations, crossed with both engines, each come with the failure message the losing
  // desk must show.
  void closingTwice_data() {
    QTest::addColumn<int>("operation");  // 0 return, 1 loss, 2 renewal
    QTest::addColumn<QString>("message");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:return", engine) << 0 << QStringLiteral("图书归还处理失败！");
      QTest::addRow("%s:loss", engine) << 1 << QStringLiteral("图书报失处理失败！");
      QTest::addRow("%s:renewal", engine) << 2 << QStringLiteral("图书续借处理失败！");
    }
  }
  // Two desks close (or renew) the same loan at once: it changes once and the counters once.
  void closingTwice() {
    QFETCH(int, operation);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = circulation::bookLending();
    std::vector<int> loans;
    for (int r = 0; r < kRounds; ++r) {
      // Each round has a reader whose category allows 3 loans and 1 renewal. Its loan is due
      // today, on an item with 2 copies held and 1 lent.
      const int reader = addReader(database, QStringLiteral("R%1").arg(r), QStringLiteral("B%1").arg(r),
                                   addCategory(database, 30, 3, 1));
      loans.push_back(addLoan(database, k, addItem(database, k, QString::number(r), QString::number(r), 2, 1),
                              reader, kToday));
    }

    const auto seen =
        twoWorkstations(fixture, [&](int, int r, const db::Database& connection, std::barrier<>& start) {
          Workstation station(connection, QStringLiteral("B%1").arg(r));
          start.arrive_and_wait();
          DeskOutcome outcome;
          if (operation == 0)
            outcome = station.desk.returnLoan(loans[r], QString(), QString());
          else if (operation == 1)
            outcome = station.desk.reportLost(loans[r], QString());
          else
            outcome = station.desk.renew(loans[r], QDate());
          return Seen{outcome.done(), station.prompts.shown};
        });

    for (int r = 0; r < kRounds; ++r) {
      QCOMPARE(int(seen[0][r].done) + int(seen[1][r].done), 1);
      const Seen& loser = seen[0][r].done ? seen[1][r] : seen[0][r];
      // The loser of a renewal race may already see the loan renewed to its limit.
      if (operation == 2 && loser.shown == QStringList{QStringLiteral("已经超过续借次数！")}) continue;
      QCOMPARE(loser.shown, QStringList{message});
    }
    // Expected counters after one success: a renewal leaves the copy lent (JYSL 1), while a return
    // or a loss leaves none lent. Only a loss lowers KCZL, from 2 to 1.
    const int lent = operation == 2 ? 1 : 0;
    const int held = operation == 1 ? 1 : 2;
    QCOMPARE(
        countRows(database,
                  QStringLiteral("SELECT count(*) FROM TSDA WHERE JYSL = :v AND KCZL = %1").arg(held), lent),
        kRounds);
    // After a renewal, each loan must have YQCS 1, raised from null, and STATE 1, written as 1 +
    // :v with :v bound to 0.
    if (operation == 2)
      QCOMPARE(
          total(database, QStringLiteral("SELECT count(*) FROM TSJYJL WHERE YQCS = 1 AND STATE = 1 + :v")),
          kRounds);
  }
};

QTEST_GUILESS_MAIN(TestDeskConcurrency)
#include "tst_deskconcurrency.moc"
