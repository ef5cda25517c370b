/*
 * Checks that bench::generateLibrary fills a fresh database with exactly the requested number of
 * rows and with matching counter columns, once for each engine row that testsupport::addEngineRows
 * supplies. Each count is read by countOf, which runs one scalar query through db::Query. After
 * the generator runs, the test compares each table's count with its LibrarySize field and compares
 * summed counter columns with the rows they count. Last, it inserts one reader by hand to show
 * that the id sequence continues past the generated keys.
 */
#include <QTest>

#include "LargeLibrary.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using db::Query;

namespace {

// Runs a query that returns one value and gives it back as qint64; a NULL result becomes 0 through
// toLongLong.
qint64 countOf(const db::Database& database, const QString& statement) {
  return Query(database, statement).scalar().toLongLong();
}

}  // namespace

// The benchmarks' library generator writes a small library through the program's bulk path on
// both engines: every row asked for, and each item's counters agreeing with its loans and
// reservations.
class TestLibraryGenerator : public QObject {
  Q_OBJECT

 private slots:
  // Supplies one data row per database engine, so the test body runs once against each.
  void smallLibraryIsWhole_data() { testsupport::addEngineRows(); }
  void smallLibraryIsWhole() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Every count checked below is compared with these fields, so changing one size changes what
    // the test expects.
    bench::LibrarySize size{.books = 3000,
                            .readers = 400,
                            .loans = 9000,
                            .periodicals = 600,
                            .periodicalLoans = 1500,
                            .periodicalReservations = 300};
    // The callback receives text from the generator and ignores it.
    bench::generateLibrary(database, size, bench::libraryToday(), [](const QString&) {});
    QCOMPARE(countOf(database, QStringLiteral("SELECT count(*) FROM TSDA")), size.books);
    QCOMPARE(countOf(database, QStringLiteral("SELECT count(*) FROM Readers")), size.readers);
    QCOMPARE(countOf(database, QStringLiteral("SELECT count(*) FROM TSJYJL")), size.loans);
    QCOMPARE(countOf(database, QStringLiteral("SELECT count(*) FROM QKDA")), size.periodicals);
    QCOMPARE(countOf(database, QStringLiteral("SELECT count(*) FROM QKJYJL")), size.periodicalLoans);
    QCOMPARE(countOf(database, QStringLiteral("SELECT count(*) FROM QKYYJL")), size.periodicalReservations);
    // coalesce turns the sum over an empty TSDA into 0 instead of NULL; JYSL must add up to the
    // TSJYJL rows with STATE below 2, e.g. if 7000 of the 9000 rows have STATE 0 or 1, the JYSL
    // values must sum to 7000.
    QCOMPARE(countOf(database, QStringLiteral("SELECT coalesce(sum(JYSL), 0) FROM TSDA")),
             countOf(database, QStringLiteral("SELECT count(*) FROM TSJYJL WHERE STATE < 2")));
    // The same rule for QKDA: YYSL must add up to the QKYYJL rows whose State is 0.
    QCOMPARE(countOf(database, QStringLiteral("SELECT coalesce(sum(YYSL), 0) FROM QKDA")),
             countOf(database, QStringLiteral("SELECT count(*) FROM QKYYJL WHERE State = 0")));
    // New rows take ids after the generated ones.
    Query(database, QStringLiteral("INSERT INTO Readers (Code, Name) VALUES ('NEW', '新读者')")).exec();
    // With 400 generated readers, the hand-inserted row must get id 401; a sequence left behind
    // the generated keys would hand out a lower id.
    QCOMPARE(countOf(database, QStringLiteral("SELECT ID FROM Readers WHERE Code = 'NEW'")),
             size.readers + 1);
  }
};

// Builds a main with no GUI application object, which is all a database-only test needs.
QTEST_GUILESS_MAIN(TestLibraryGenerator)
#include "tst_librarygenerator.moc"
