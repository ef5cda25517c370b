/*
 * Tests the reservation desk for books and periodicals on each engine: reserving, refused
 * reservations, reader lookups, listing with proposed dates, cancelling, turning a reservation
 * into a loan, refused turns, and a turn after another workstation has cancelled. Each test builds
 * rows with the fixture helpers and then drives a Desk, which pairs a ReservationDesk with
 * recorded prompts and a reload counter. Afterwards it reads the tables back to check item
 * counters (YYSL reserved, JYSL lent, JYCS times lent), reservation states and the loans written.
 * listed and listedRow go through the desk's own list query and rowFrom, so every operation acts
 * on a row as a workstation would hold it.
 */
#include <QTest>

#include "DeskFixture.h"
#include "circulation/reservations/ReservationDesk.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using namespace deskfixture;
using circulation::DeskOutcome;
using circulation::ReservationDesk;
using circulation::ReservationDeskKind;
using circulation::ReservationRow;

namespace {

// 0 picks the book desk and any other value picks the periodical desk, matching the kind column
// filled by addKindRows or by the loops over {0, 1}.
const ReservationDeskKind& reservationKindOf(int kind) {
  return kind == 0 ? ReservationDeskKind::books() : ReservationDeskKind::periodicals();
}

// A reservation desk of one workstation that counts its list reloads.
struct Desk {
  // prompts is declared before desk, so it is constructed first and its address is valid when desk
  // receives it. Reordering the members would hand desk an object not yet constructed.
  Desk(const db::Database& database, int kind) : desk(database, reservationKindOf(kind), &prompts) {
    desk.setContext({kOperator, 0, kToday});
    // The reloader captures this, so a Desk must stay where it was built. Tests count its calls to
    // check when the desk asks for its list to be read again.
    desk.setListReloader([this] { ++reloads; });
  }
  RecordingPrompts prompts;
  ReservationDesk desk;
  int reloads = 0;
};

// The open reservations as the desk lists them.
QList<ReservationRow> listed(const db::Database& database, const ReservationDesk& desk) {
  // Runs the desk's list statement and builds each row with rowFrom, which reads fields by name
  // through the lambda. Rows keep the order of the query.
  db::Query query(database, desk.listQuery().statement);
  query.exec();
  QList<ReservationRow> rows;
  while (query.next()) rows.append(desk.rowFrom([&](const QString& field) { return query.value(field); }));
  return rows;
}

// Returns a default row when the id is not listed, as for a reservation in state 1 or 2, which the
// list leaves out.
ReservationRow listedRow(const db::Database& database, const ReservationDesk& desk, int reservationId) {
  for (const ReservationRow& row : listed(database, desk))
    if (row.id == reservationId) return row;
  return {};
}

// The column and table names are spliced into the statement text, and only the id is bound.
QVariant reservationValue(const db::Database& database, const circulation::LendingDeskKind& kind, int id,
                          const QString& column) {
  db::Query query(database,
                  QStringLiteral("SELECT %1 FROM %2 WHERE Id = :id").arg(column, kind.reservationTable));
  return query.bind(QStringLiteral(":id"), id).scalar();
}

// Counts every loan of the reader in the kind's loan table, whatever its state.
int loansOf(const db::Database& database, const circulation::LendingDeskKind& kind, int readerId) {
  return countRows(
      database, QStringLiteral("SELECT count(*) FROM %1 WHERE ReaderId = :v").arg(kind.loanTable), readerId);
}

// The kind's item word, placed into the loan-limit message built in turnRefused_data.
QString itemWord(int kind) {
  return kind == 0 ? QStringLiteral("图书") : QStringLiteral("期刊");
}

}  // namespace

class TestReservationDesk : public QObject {
  Q_OBJECT

 private slots:
  void reserve_data() { addKindRows(); }
  // A reservation is taken whatever the free copies; the same reader may reserve the same
  // item twice. A planned date left empty is ten days from today.
  void reserve() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int reader = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), none());
    const int item = addItem(database, k, QStringLiteral("T1"), QStringLiteral("X1"), 1, 1, 0);
    Desk d(database, kind);
    d.desk.identification().findReaderByBarCode(QStringLiteral("B1"));
    d.desk.identification().findItemByBarCode(QStringLiteral("X1"));

    // Makes two reservations of the same reader and item, one planned three days out and one with
    // an empty planned date.
    QVERIFY(d.desk.reserve(kToday.addDays(3)).done());
    QVERIFY(d.desk.reserve(QDate()).done());

    // Each reservation shows the same completion prompt and asks for exactly one list reload.
    QCOMPARE(d.prompts.shown, QStringList(2, QStringLiteral("完成预约处理！")));
    QCOMPARE(d.reloads, 2);
    QCOMPARE(counter(database, k, item, QStringLiteral("YYSL")), 2);
    const QList<ReservationRow> rows = listed(database, d.desk);
    QCOMPARE(rows.size(), 2);
    for (const ReservationRow& row : rows) {
      QCOMPARE(row.itemId, item);
      QCOMPARE(row.readerId, reader);
      QCOMPARE(reservationValue(database, k, row.id, QStringLiteral("State")).toInt(), 0);
      // YYRQ holds the day the reservation was made and JYRQ its planned date.
      QCOMPARE(db::dateFromValue(reservationValue(database, k, row.id, QStringLiteral("YYRQ"))), kToday);
      QCOMPARE(reservationValue(database, k, row.id, QStringLiteral("YYJBR")).toString(), kOperator);
      QVERIFY(reservationValue(database, k, row.id, QStringLiteral("Code"))
                  .toString()
                  .startsWith(QStringLiteral("20240305")));
    }
    // The test relies on the list giving the reservations in the order they were made: rows[0]
    // keeps today plus 3, and rows[1], whose date was empty, gets today plus 10.
    QCOMPARE(db::dateFromValue(reservationValue(database, k, rows[0].id, QStringLiteral("JYRQ"))),
             kToday.addDays(3));
    QCOMPARE(db::dateFromValue(reservationValue(database, k, rows[1].id, QStringLiteral("JYRQ"))),
             kToday.addDays(10));
    // The reader and item taken stay for the next reservation, the item counting its copies
    // reserved as they now stand.
    QVERIFY(d.desk.identification().hasReader());
    QCOMPARE(d.desk.identification().item().selectedId, item);
    QCOMPARE(d.desk.identification().item().copiesReserved, 2);
    QCOMPARE(d.desk.identification().item().copiesLent, 1);
  }

  void reserveRefused_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("readerBarCode");
    QTest::addColumn<QString>("itemBarCode");
    QTest::addColumn<QStringList>("shown");
    forEachEngine([](const char* engine) {
      for (int kind : {0, 1}) {
        const char* name = kind == 0 ? "book" : "periodical";
        const QString selectItem = kind == 0 ? QStringLiteral("请选定图书") : QStringLiteral("请选定期刊");
        // With nothing chosen, only the item prompt appears, because the item is checked before
        // the reader.
        QTest::addRow("%s:%s:nothing chosen", engine, name)
            << kind << QString() << QString() << QStringList{selectItem};
        // An unknown item barcode leaves no item chosen, so the outcome matches the nothing-chosen
        // row even though reader B1 is found.
        QTest::addRow("%s:%s:no item found", engine, name)
            << kind << QStringLiteral("B1") << QStringLiteral("NONE") << QStringList{selectItem};
        QTest::addRow("%s:%s:no reader", engine, name)
            << kind << QString() << QStringLiteral("X1") << QStringList{QStringLiteral("请选定读者")};
        // R4 is added with an extra argument. This row expects the cancelled-reader text first and
        // then the reader prompt, so the lookup itself leaves no reader chosen.
        QTest::addRow("%s:%s:cancelled reader", engine, name)
            << kind << QStringLiteral("B4") << QStringLiteral("X1")
            << QStringList{QStringLiteral("该读者已经注销！"), QStringLiteral("请选定读者")};
      }
    });
  }
  // The item is asked for before the reader; a refusal writes nothing and draws no number.
  void reserveRefused() {
    QFETCH(int, kind);
    QFETCH(QString, readerBarCode);
    QFETCH(QString, itemBarCode);
    QFETCH(QStringList, shown);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), none());
    addReader(database, QStringLiteral("R4"), QStringLiteral("B4"), none(), 4);
    const int item = addItem(database, k, QStringLiteral("T1"), QStringLiteral("X1"), 1);
    Desk d(database, kind);
    if (!readerBarCode.isEmpty()) d.desk.identification().findReaderByBarCode(readerBarCode);
    if (!itemBarCode.isEmpty()) d.desk.identification().findItemByBarCode(itemBarCode);

    QCOMPARE(d.desk.reserve(QDate()).kind, DeskOutcome::Kind::Refused);
    QCOMPARE(d.prompts.shown, shown);
    QCOMPARE(counter(database, k, item, QStringLiteral("YYSL")), 0);
    // WHERE :v = 0 with 0 bound counts every row of the reservation table, so this proves no
    // reservation was written at all.
    QCOMPARE(countRows(database,
                       QStringLiteral("SELECT count(*) FROM %1 WHERE :v = 0").arg(k.reservationTable), 0),
             0);
    // No AutoCode row under the kind's number series or the reservation desk's series shows that
    // the refusal drew no number.
    QCOMPARE(
        countRows(database, QStringLiteral("SELECT count(*) FROM AutoCode WHERE Name = :v"), k.numberSeries),
        0);
    QCOMPARE(countRows(database, QStringLiteral("SELECT count(*) FROM AutoCode WHERE Name = :v"),
                       reservationKindOf(kind).numberSeries),
             0);
  }

  void readerLookups_data() { addKindRows(); }
  // Both desks call a repeated barcode by the same words; a reader gone from the picker's
  // list is told so and the reader taken before stays.
  void readerLookups() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int first = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), none());
    // R2 reuses barcode B1, so the lookup finds two readers. It must show the not-unique text and
    // still take the first reader.
    addReader(database, QStringLiteral("R2"), QStringLiteral("B1"), none());
    const int gone = addReader(database, QStringLiteral("R3"), QStringLiteral("B3"), none());
    // Deleting R3 just after adding it leaves an id that matches no reader, which chooseReader
    // must then miss.
    db::Query(database, QStringLiteral("DELETE FROM Readers WHERE ID = :id"))
        .bind(QStringLiteral(":id"), gone)
        .exec();
    Desk d(database, kind);

    d.desk.identification().findReaderByBarCode(QStringLiteral("B1"));
    QCOMPARE(d.desk.identification().reader().id, first);
    d.desk.identification().chooseReader(gone);

    QCOMPARE(d.prompts.shown,
             (QStringList{QStringLiteral("该条码的读者不唯一！"), QStringLiteral("没有该读者！")}));
    // Neither the duplicate barcode nor the failed choice replaced the reader taken first, and the
    // code box still shows R1.
    QCOMPARE(d.desk.identification().reader().id, first);
    QCOMPARE(d.desk.identification().readerCodeBox(), QStringLiteral("R1"));
  }

  void listAndProposals_data() { addKindRows(); }
  // Every open reservation of every reader is listed, also one whose reader's category is
  // gone; the proposed due date follows the category's loan days, its default without one.
  void listAndProposals() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int category = addCategory(database, 7, 5, 1);
    const int withRules = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), category);
    // R2 points at category id 9999, the category the test comment calls gone.
    const int orphan = addReader(database, QStringLiteral("R2"), QStringLiteral("B2"), 9999);
    const int item = addItem(database, k, QStringLiteral("T1"), QStringLiteral("X1"), 3, 1, 2);
    const int open1 = addReservation(database, k, item, withRules);
    const int open2 = addReservation(database, k, item, orphan);
    // Reservations in state 1 and 2 are not open, so of the four added only the two in state 0 are
    // listed.
    addReservation(database, k, item, withRules, 1);
    addReservation(database, k, item, withRules, 2);
    Desk d(database, kind);

    const QList<ReservationRow> rows = listed(database, d.desk);
    QCOMPARE(rows.size(), 2);
    const ReservationRow ruled = listedRow(database, d.desk, open1);
    const ReservationRow bare = listedRow(database, d.desk, open2);
    QCOMPARE(ruled.freeCopies.toInt(), 2);
    // With a category, the due date is today plus its loan days, which here is 7, the first value
    // passed to addCategory.
    QCOMPARE(d.desk.proposedDueDate(ruled), kToday.addDays(7));
    // Without a category, the default is 30 days for books and 20 for periodicals, and the row's
    // loanLimit stays null.
    QCOMPARE(d.desk.proposedDueDate(bare), kToday.addDays(kind == 0 ? 30 : 20));
    QVERIFY(bare.loanLimit.isNull());
    QCOMPARE(d.desk.proposedPlannedDate(), kToday.addDays(10));

    // Cancelling works for the reservation of the reader without a category as well, lowering YYSL
    // from 2 to 1 and leaving one row listed.
    QVERIFY(d.desk.cancel(bare).done());
    QCOMPARE(counter(database, k, item, QStringLiteral("YYSL")), 1);
    QCOMPARE(listed(database, d.desk).size(), 1);
  }

  void cancel_data() { addKindRows(); }
  // Cancelling gives the copy back once; a second cancel of the same row (a list not
  // reloaded, another workstation) fails, changes nothing and has the list read again.
  void cancel() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int reader = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), none());
    const int item = addItem(database, k, QStringLiteral("T1"), QStringLiteral("X1"), 3, 0, 1);
    const int id = addReservation(database, k, item, reader);
    Desk d(database, kind);
    // The item is chosen first so that the test can see the desk refresh its copiesReserved after
    // cancelling.
    d.desk.identification().findItemByBarCode(QStringLiteral("X1"));
    const ReservationRow row = listedRow(database, d.desk, id);

    QVERIFY(d.desk.cancel(row).done());
    QCOMPARE(d.desk.identification().item().copiesReserved, 0);
    // The same row a second time fails because the reservation is no longer open. A default row,
    // which has no id, gives Nothing with no prompt and no reload, so there are two prompts and
    // two reloads in all.
    QCOMPARE(d.desk.cancel(row).kind, DeskOutcome::Kind::Failed);
    QCOMPARE(d.desk.cancel(ReservationRow{}).kind, DeskOutcome::Kind::Nothing);

    QCOMPARE(d.prompts.shown,
             (QStringList{QStringLiteral("完成取消预约处理！"), QStringLiteral("取消预约处理失败！")}));
    QCOMPARE(d.reloads, 2);
    // The state is 2 after the first cancel, and the failed second cancel leaves it at 2.
    QCOMPARE(reservationValue(database, k, id, QStringLiteral("State")).toInt(), 2);
    QCOMPARE(counter(database, k, item, QStringLiteral("YYSL")), 0);
    QCOMPARE(loansOf(database, k, reader), 0);
  }

  void turnIntoLoan_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("deposit");
    QTest::addColumn<QDate>("due");
    QTest::addColumn<double>("storedDeposit");
    QTest::addColumn<QDate>("storedDue");
    forEachEngine([](const char* engine) {
      for (int kind : {0, 1}) {
        const char* name = kind == 0 ? "book" : "periodical";
        // The deposit text is trimmed and parsed, so " 12.5 " stores 12.5. Empty or non-numeric
        // text stores 0, and an empty due date stores today plus ten days.
        QTest::addRow("%s:%s:as typed", engine, name)
            << kind << QStringLiteral(" 12.5 ") << kToday.addDays(14) << 12.5 << kToday.addDays(14);
        QTest::addRow("%s:%s:empty boxes", engine, name)
            << kind << QString() << QDate() << 0.0 << kToday.addDays(10);
        QTest::addRow("%s:%s:no number", engine, name)
            << kind << QStringLiteral("abc") << QDate() << 0.0 << kToday.addDays(10);
      }
    });
  }
  // The loan is written as the lending desk writes it, the reservation closed, the reserved
  // copy lent; the times-lent count stays.
  void turnIntoLoan() {
    QFETCH(int, kind);
    QFETCH(QString, deposit);
    QFETCH(QDate, due);
    QFETCH(double, storedDeposit);
    QFETCH(QDate, storedDue);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int reader = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), none());
    const int item = addItem(database, k, QStringLiteral("T1"), QStringLiteral("X1"), 2, 1, 1);
    const int id = addReservation(database, k, item, reader);
    // JYCS is read before the turn so that the test can check the turn leaves it unchanged.
    const int timesLent = counter(database, k, item, QStringLiteral("JYCS"));
    Desk d(database, kind);

    QVERIFY(d.desk.turnIntoLoan(listedRow(database, d.desk, id), deposit, due).done());

    QCOMPARE(d.prompts.shown, QStringList{QStringLiteral("完成预约转借出处理！")});
    QCOMPARE(d.reloads, 1);
    // State 1 marks the reservation as turned into a loan, and the reserved copy moves from YYSL
    // to JYSL.
    QCOMPARE(reservationValue(database, k, id, QStringLiteral("State")).toInt(), 1);
    QCOMPARE(counter(database, k, item, QStringLiteral("YYSL")), 0);
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), 2);
    QCOMPARE(counter(database, k, item, QStringLiteral("JYCS")), timesLent);
    db::Query loan(database, QStringLiteral("SELECT * FROM %1 WHERE ReaderId = :r").arg(k.loanTable));
    loan.bind(QStringLiteral(":r"), reader).exec();
    // Exactly one loan is written for the reader: it is in state 0, dated today, signed by
    // kOperator, and carries the stored deposit and due date.
    QVERIFY(loan.next());
    QCOMPARE(loan.integer(k.itemColumn), item);
    QCOMPARE(loan.integer(QStringLiteral("STATE")), 0);
    QCOMPARE(loan.real(QStringLiteral("JYYJ")), storedDeposit);
    QCOMPARE(loan.date(QStringLiteral("YHRQ")), storedDue);
    QCOMPARE(loan.date(QStringLiteral("JYRQ")), kToday);
    QCOMPARE(loan.text(QStringLiteral("JYJBR")), kOperator);
    QVERIFY(!loan.next());
  }

  void turnRefused_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("currentLoans");
    QTest::addColumn<QVariant>("copiesHeld");
    QTest::addColumn<QVariant>("copiesLent");
    QTest::addColumn<QString>("message");
    forEachEngine([](const char* engine) {
      for (int kind : {0, 1}) {
        const char* name = kind == 0 ? "book" : "periodical";
        // The loan-limit text names three items and the kind's word; that limit of three holds for
        // a category whose settings are all null.
        const QString limit = QStringLiteral("此读者只能借阅3本") + itemWord(kind) + QStringLiteral("！");
        // With two loans held there is still room: an empty message marks a row whose turn must
        // succeed. Three loans reach the limit.
        QTest::addRow("%s:%s:two loans", engine, name)
            << kind << 2 << QVariant(2) << QVariant(0) << QString();
        QTest::addRow("%s:%s:three loans", engine, name) << kind << 3 << QVariant(2) << QVariant(0) << limit;
        // The all-lent row and the unknown-lent row expect the same text for both kinds, so the
        // periodical desk shows the book wording too.
        QTest::addRow("%s:%s:every copy lent", engine, name)
            << kind << 0 << QVariant(2) << QVariant(2) << QStringLiteral("此图书已经全部借出！");
        QTest::addRow("%s:%s:copies lent unknown", engine, name)
            << kind << 0 << QVariant(2) << none() << QStringLiteral("此图书已经全部借出！");
      }
    });
  }
  // A reader whose category sets no limit may hold three; an item without a free copy (or
  // whose lent count is unknown) is refused with the book's words in both windows. A refusal
  // changes nothing.
  void turnRefused() {
    QFETCH(int, kind);
    QFETCH(int, currentLoans);
    QFETCH(QVariant, copiesHeld);
    QFETCH(QVariant, copiesLent);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    // A category with every setting null, so the reader is held to the three-loan limit described
    // above.
    const int reader = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"),
                                 addCategory(database, none(), none(), none()));
    // The existing loans are on a different item, so only the reader's loan count, not the copies
    // of X1, decides the two-loan and three-loan rows.
    const int other = addItem(database, k, QStringLiteral("T0"), QStringLiteral("X0"), 10, currentLoans);
    for (int loan = 0; loan < currentLoans; ++loan) addLoan(database, k, other, reader, kToday.addDays(3));
    const int item = addItem(database, k, QStringLiteral("T1"), QStringLiteral("X1"), copiesHeld, 0, 1);
    // JYSL is written directly after addItem so that the desk sees exactly the copiesLent value,
    // including a null.
    db::Query(database, QStringLiteral("UPDATE %1 SET JYSL = :lent WHERE ID = :id").arg(k.archiveTable))
        .bind(QStringLiteral(":lent"), copiesLent)
        .bind(QStringLiteral(":id"), item)
        .exec();
    const int id = addReservation(database, k, item, reader);
    Desk d(database, kind);

    const DeskOutcome outcome = d.desk.turnIntoLoan(listedRow(database, d.desk, id), QString(), QDate());

    // The success row checks only that exactly one loan was added.
    if (message.isEmpty()) {
      QVERIFY(outcome.done());
      QCOMPARE(loansOf(database, k, reader), currentLoans + 1);
      return;
    }
    QCOMPARE(outcome.kind, DeskOutcome::Kind::Refused);
    QCOMPARE(d.prompts.shown, QStringList{message});
    QCOMPARE(loansOf(database, k, reader), currentLoans);
    // A refusal leaves the reservation open in state 0 and its copy still counted in YYSL.
    QCOMPARE(reservationValue(database, k, id, QStringLiteral("State")).toInt(), 0);
    QCOMPARE(counter(database, k, item, QStringLiteral("YYSL")), 1);
  }

  void turnAfterCancelElsewhere_data() { addKindRows(); }
  // A reservation cancelled since the list was read is not lent: the turn fails, nothing is
  // written and the list is read again.
  void turnAfterCancelElsewhere() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int reader = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), none());
    const int item = addItem(database, k, QStringLiteral("T1"), QStringLiteral("X1"), 2, 0, 1);
    const int id = addReservation(database, k, item, reader);
    // Two desks on one connection stand for two workstations. here reads its row before there
    // cancels it, so here holds a stale row.
    Desk here(database, kind);
    Desk there(database, kind);
    const ReservationRow row = listedRow(database, here.desk, id);
    QVERIFY(there.desk.cancel(row).done());

    // The stale turn fails, and only here's reloader runs, once.
    QCOMPARE(here.desk.turnIntoLoan(row, QString(), QDate()).kind, DeskOutcome::Kind::Failed);

    QCOMPARE(here.prompts.shown, QStringList{QStringLiteral("预约转借出处理失败！")});
    QCOMPARE(here.reloads, 1);
    QCOMPARE(reservationValue(database, k, id, QStringLiteral("State")).toInt(), 2);
    QCOMPARE(counter(database, k, item, QStringLiteral("YYSL")), 0);
    // JYSL stays 0 and no loan is written for the reader.
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), 0);
    QCOMPARE(loansOf(database, k, reader), 0);
  }
};

QTEST_GUILESS_MAIN(TestReservationDesk)
#include "tst_reservationdesk.moc"
