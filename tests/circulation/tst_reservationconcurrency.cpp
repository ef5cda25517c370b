/*
 * Races two workstations over the same reservation for kRounds rounds, each on its own thread and
 * its own connection. In each round, both threads read their own list, and a std::barrier then
 * releases them together. Each thread records whether its cancel or turn succeeded and which
 * prompts it saw. After the threads are joined, the main thread checks that exactly one desk won
 * each round and that the loser saw its operation's failure text. It also checks that the tables
 * agree: no reservation is left open, no reserved count remains, and the loans match both the
 * turned reservations and the lent counts.
 */
#include <QTest>
#include <barrier>
#include <thread>
#include <vector>

#include "DeskFixture.h"
#include "circulation/reservations/ReservationDesk.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using namespace deskfixture;
using circulation::ReservationDesk;
using circulation::ReservationDeskKind;
using circulation::ReservationRow;

namespace {

// Each round gets its own reader, item and reservation, so forty rounds give the race forty
// separate chances to interleave.
constexpr int kRounds = 40;
constexpr int kDesks = 2;

// Data rows store these as ints, and they also index failed[] below: Cancel is 0 and Turn is 1.
enum Operation { Cancel, Turn };

// The reservation as a workstation's list shows it.
ReservationRow listedRow(const db::Database& connection, const ReservationDesk& desk, int reservationId) {
  // Reads the whole list the desk would show and picks the wanted row, so the operation starts
  // from a row as a workstation would hold it. An id that is not listed gives a default row.
  db::Query query(connection, desk.listQuery().statement);
  query.exec();
  while (query.next()) {
    const ReservationRow row = desk.rowFrom([&](const QString& field) { return query.value(field); });
    if (row.id == reservationId) return row;
  }
  return {};
}

// countRows binds its third argument to :v. Every statement here passes 0, so :v changes nothing;
// for example, State = 1 + :v means State = 1.
int total(const db::Database& database, const QString& statement) {
  return countRows(database, statement, 0);
}

}  // namespace

class TestReservationConcurrency : public QObject {
  Q_OBJECT

 private slots:
  void oneReservationTwoDesks_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    forEachEngine([](const char* engine) {
      QTest::addRow("%s:cancel and turn", engine) << int(Cancel) << int(Turn);
      QTest::addRow("%s:cancel twice", engine) << int(Cancel) << int(Cancel);
      QTest::addRow("%s:turn twice", engine) << int(Turn) << int(Turn);
    });
  }
  // Two workstations act on the same reservation at the same instant, each from its own list:
  // it changes state once, its copy leaves the reserved count once, and at most one loan is
  // made. The workstation that comes second is told its operation failed.
  void oneReservationTwoDesks() {
    QFETCH(int, first);
    QFETCH(int, second);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = circulation::bookLending();
    const int category = addCategory(database, 30, 1000, 1);
    std::vector<int> reservations;
    for (int r = 0; r < kRounds; ++r) {
      const int reader =
          addReader(database, QStringLiteral("R%1").arg(r), QStringLiteral("B%1").arg(r), category);
      const int item = addItem(database, k, QString::number(r), QStringLiteral("X%1").arg(r), 5, 0, 1);
      reservations.push_back(addReservation(database, k, item, reader));
    }

    // Both vectors are indexed [desk][round], and each thread writes only its own desk's slots.
    // join below makes those writes visible to the main thread.
    std::vector<std::vector<int>> done(kDesks, std::vector<int>(kRounds, 0));
    std::vector<std::vector<QStringList>> shown(kDesks, std::vector<QStringList>(kRounds));
    // Each round, both threads must arrive before either acts, so the two operations start at the
    // same instant.
    std::barrier<> start(kDesks);
    std::vector<std::thread> threads;
    for (int desk = 0; desk < kDesks; ++desk) {
      threads.emplace_back([&, desk] {
        try {
          // Each thread opens its own connection, so the two desks run as separate database
          // sessions.
          const db::Database connection = fixture.openAnother();
          const Operation operation = Operation(desk == 0 ? first : second);
          for (int r = 0; r < kRounds; ++r) {
            // A fresh prompt recorder and desk each round keep one round's messages out of the
            // next round.
            RecordingPrompts prompts;
            ReservationDesk station(connection, ReservationDeskKind::books(), &prompts);
            station.setContext({kOperator, 0, kToday});
            const ReservationRow row = listedRow(connection, station, reservations[r]);
            start.arrive_and_wait();
            done[desk][r] =
                (operation == Cancel ? station.cancel(row) : station.turnIntoLoan(row, QString(), QDate()))
                    .done();
            shown[desk][r] = prompts.shown;
          }
        } catch (const db::DbError& error) {
          qWarning("workstation %d: %s", desk, qPrintable(error.text()));
        }
      });
    }
    for (auto& thread : threads) thread.join();

    const QString failed[] = {QStringLiteral("取消预约处理失败！"), QStringLiteral("预约转借出处理失败！")};
    for (int r = 0; r < kRounds; ++r) {
      // Exactly one of the two desks succeeded in each round.
      QCOMPARE(done[0][r] + done[1][r], 1);
      // If desk 0 won, desk 1 lost, and the other way round. For example, with cancel-and-turn and
      // desk 1 losing, the expected text is failed[Turn].
      const int loser = done[0][r] ? 1 : 0;
      QCOMPARE(shown[loser][r], QStringList{failed[loser == 0 ? first : second]});
    }
    // With :v bound to 0, these check that no reservation is still in state 0 and that no item
    // still counts a reserved copy.
    QCOMPARE(total(database, QStringLiteral("SELECT count(*) FROM TSYYJL WHERE State = :v")), 0);
    QCOMPARE(total(database, QStringLiteral("SELECT count(*) FROM TSDA WHERE YYSL <> :v")), 0);
    // A loan for every reservation turned, none for one cancelled, and the lent counts agree.
    QCOMPARE(total(database, QStringLiteral("SELECT count(*) FROM TSJYJL WHERE STATE = :v")),
             total(database, QStringLiteral("SELECT count(*) FROM TSYYJL WHERE State = 1 + :v")));
    // Counts reservations whose item's lent count differs from its number of loans. The OR :v <> 0
    // is false with 0 bound, so only the count comparison decides.
    QCOMPARE(
        total(database, QStringLiteral("SELECT count(*) FROM TSYYJL a JOIN TSDA b ON a.TSID = b.ID "
                                       "WHERE b.JYSL <> (SELECT count(*) FROM TSJYJL c WHERE c.TSID = b.ID) "
                                       "OR :v <> 0")),
        0);
  }
};

QTEST_GUILESS_MAIN(TestReservationConcurrency)
#include "tst_reservationconcurrency.moc"
