/*
 * Checks the two counter draws: NextDocumentNumber, which returns the workstation day as yyyyMMdd
 * followed by a per-name sequence kept in AutoCode, and NextRecordId, which returns the next
 * integer key for a table from AutoId and the table's own highest Id. Data rows are tagged per
 * engine through forEachEngine or testsupport::addEngineRows, and the workstation day is pinned to
 * kToday around each case. Cases seed counter rows directly, draw, then read the stored row back,
 * so both the returned value and what the next draw will see are checked. Concurrency is tested
 * with two drawer processes that each report ready before the test sends go to both.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <stdexcept>

#include "common/Counters.h"
#include "platform/Clock.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/TestDatabase.h"

using db::Query;

namespace {

// The day every draw uses unless it passes its own date; kTodayText is that day as the eight-digit
// prefix document numbers start with.
const QDate kToday(2024, 3, 5);
const QString kTodayText = QStringLiteral("20240305");

// Adds a case once per engine, tagged "sqlite:..." and "postgres:...".
template <typename AddCase>
void forEachEngine(AddCase addCase) {
  // Rows come out as sqlite cases first, then postgres; the engine name is only passed on, and the
  // caller's addRow format puts it in front of the tag.
  for (const char* engine : {"sqlite", "postgres"}) addCase(engine);
}

// Writes one AutoCode row straight to the table, without the counter code, to set the state a draw
// starts from. An invalid endDate is bound as a typed null QDate so the column is NULL; endNumb
// may likewise be a typed null int.
void putCounterRow(const db::Database& database, const QString& name, const QDate& endDate,
                   const QVariant& endNumb) {
  Query(database, QStringLiteral("INSERT INTO AutoCode (Name, EndDate, EndNumb) VALUES (:n, :d, :e)"))
      .bind(QStringLiteral(":n"), name)
      .bind(QStringLiteral(":d"),
            endDate.isValid() ? QVariant(endDate) : QVariant(QMetaType(QMetaType::QDate)))
      .bind(QStringLiteral(":e"), endNumb)
      .exec();
}

// Runs the COUNTER_DRAWER helper as its own process, so its draws go through a separate
// connection. It is given what to draw, how many, the pinned day in ISO form and the fixture's
// connection details; the test expects a ready line first, sends go, then reads one drawn value
// per output line.
struct Drawer {
  QProcess process;

  void start(const testsupport::TestDatabase& fixture, const QString& kind, const QString& name, int count) {
    QStringList arguments{kind, name, QString::number(count), kToday.toString(Qt::ISODate)};
    // SQLite gets the fixture's file path and PostgreSQL its host, port, user and database, so the
    // helper reaches the same data as the test.
    if (fixture.dialect() == db::Dialect::Sqlite) {
      arguments << QStringLiteral("sqlite") << fixture.sqlitePath();
    } else {
      const db::PostgresSettings settings = fixture.postgresSettings();
      arguments << QStringLiteral("postgres") << settings.host << QString::number(settings.port)
                << settings.user << settings.database;
    }
    // Keeping stderr apart means error text never lands among the values parsed from stdout.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral(COUNTER_DRAWER), arguments);
  }
  bool waitUntilReady() {
    // Ready only if the child started, wrote within 30 seconds and its first line is exactly
    // ready; otherwise the case fails before go is sent.
    return process.waitForStarted() && process.waitForReadyRead(30000) &&
           process.readLine().trimmed() == "ready";
  }
  QStringList finish() {
    // A run past five minutes or a nonzero exit logs the child's stderr and returns an empty list,
    // which then fails the count comparison.
    if (!process.waitForFinished(300000) || process.exitCode() != 0) {
      qWarning("drawer failed: %s", process.readAllStandardError().constData());
      return {};
    }
    // Empty parts are dropped so the trailing newline adds no blank value.
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
};

}  // namespace

class TestCounters : public QObject {
  Q_OBJECT

 private slots:
  // Each case draws on kToday unless it pins another day; cleanup hands the setter an invalid
  // QDate after the case.
  void init() { platform::setWorkstationTodayForTesting(kToday); }
  void cleanup() { platform::setWorkstationTodayForTesting(QDate()); }

  // hasRow decides whether a counter row is seeded from endDate and endNumb; storedDate and
  // storedNumb are what AutoCode must hold after one draw.
  void documentNumber_data() {
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QDate>("endDate");
    QTest::addColumn<QVariant>("endNumb");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QDate>("storedDate");
    QTest::addColumn<int>("storedNumb");
    // A typed null int, so the bound EndNumb is NULL rather than a number.
    const QVariant noNumber(QMetaType(QMetaType::Int));
    forEachEngine([&](const char* engine) {
      QTest::addRow("%s:first use creates the row", engine)
          << false << QDate() << noNumber << kTodayText + "0001" << kToday << 1;
      QTest::addRow("%s:same day counts on", engine)
          << true << kToday << QVariant(1) << kTodayText + "0002" << kToday << 2;
      QTest::addRow("%s:later day restarts", engine)
          << true << kToday.addDays(-1) << QVariant(57) << kTodayText + "0001" << kToday << 1;
      QTest::addRow("%s:row without a date restarts", engine)
          << true << QDate() << QVariant(5) << kTodayText + "0001" << kToday << 1;
      QTest::addRow("%s:row without a sequence starts at one", engine)
          << true << kToday << noNumber << kTodayText + "0001" << kToday << 1;
      // The stored day, 2024-03-06, is later than kToday, so the draw keeps that day and counts on
      // from 4, giving 202403060005 and leaving the row on the 6th.
      QTest::addRow("%s:clock behind continues the later day", engine)
          << true << kToday.addDays(1) << QVariant(4) << "202403060005" << kToday.addDays(1) << 5;
      // The sequence widens past four digits instead of wrapping: 9999 plus one gives
      // 2024030510000.
      QTest::addRow("%s:ten-thousandth of a day", engine)
          << true << kToday << QVariant(9999) << kTodayText + "10000" << kToday << 10000;
    });
  }
  void documentNumber() {
    QFETCH(bool, hasRow);
    QFETCH(QDate, endDate);
    QFETCH(QVariant, endNumb);
    QFETCH(QString, expected);
    QFETCH(QDate, storedDate);
    QFETCH(int, storedNumb);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    if (hasRow) putCounterRow(database, QStringLiteral("TSJY"), endDate, endNumb);

    QCOMPARE(common::NextDocumentNumber(database, QStringLiteral("TSJY")), expected);

    // Reading the row back proves the draw updated the one existing row, or created exactly one,
    // and left it where the next draw continues.
    Query stored(database, QStringLiteral("SELECT EndDate, EndNumb FROM AutoCode WHERE Name = 'TSJY'"));
    stored.exec();
    QVERIFY(stored.next());
    QCOMPARE(stored.date(QStringLiteral("EndDate")), storedDate);
    QCOMPARE(stored.integer(QStringLiteral("EndNumb")), storedNumb);
    QVERIFY(!stored.next());
  }

  void numberingAcrossDays_data() { testsupport::addEngineRows(); }
  // Each name keeps its own series and a new workstation day restarts it: TSJY goes 0001, 0002 on
  // the 5th, then 0001, 0002 on the 6th around TSRK's own first 0001.
  void numberingAcrossDays() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    QCOMPARE(common::NextDocumentNumber(database, QStringLiteral("TSJY")), QStringLiteral("202403050001"));
    QCOMPARE(common::NextDocumentNumber(database, QStringLiteral("TSJY")), QStringLiteral("202403050002"));
    platform::setWorkstationTodayForTesting(QDate(2024, 3, 6));
    QCOMPARE(common::NextDocumentNumber(database, QStringLiteral("TSJY")), QStringLiteral("202403060001"));
    QCOMPARE(common::NextDocumentNumber(database, QStringLiteral("TSRK")), QStringLiteral("202403060001"));
    QCOMPARE(common::NextDocumentNumber(database, QStringLiteral("TSJY")), QStringLiteral("202403060002"));
  }

  // Two workstations a day apart draw from one series in turn: the one behind continues the
  // series of the later day instead of starting its own day again.
  void clocksThatDisagree_data() { testsupport::addEngineRows(); }
  // The third argument gives each draw its own workstation day. After behind opens the series on
  // the 4th, ahead's draw at i = 1 moves it to the 5th as 0001, and each later draw by behind
  // continues that day, so draws 1 to 199 run 0001 to 0199 on kToday.
  void clocksThatDisagree() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database ahead = fixture.database();
    const db::Database behind = fixture.openAnother();
    const QDate yesterday = kToday.addDays(-1);
    constexpr int kDraws = 200;
    QStringList drawn;
    // Behind starts: the series is on its day until the other workstation moves it on.
    drawn << common::NextDocumentNumber(behind, QStringLiteral("TSJY"), yesterday);
    for (int i = 1; i < kDraws; ++i) {
      const bool aheadDraws = i % 2 == 1;
      drawn << common::NextDocumentNumber(aheadDraws ? ahead : behind, QStringLiteral("TSJY"),
                                          aheadDraws ? kToday : yesterday);
    }
    // All 200 values must differ: no number is handed to both workstations.
    QCOMPARE(QSet<QString>(drawn.begin(), drawn.end()).size(), kDraws);
    QCOMPARE(drawn.at(0), QStringLiteral("202403040001"));
    QCOMPARE(drawn.at(1), kTodayText + "0001");
    QCOMPARE(drawn.at(2), kTodayText + "0002");
    QCOMPARE(drawn.last(), kTodayText + QStringLiteral("%1").arg(kDraws - 1, 4, 10, QLatin1Char('0')));
  }

  // highestId is the largest Id put into CZRYB and endid the seeded AutoId value; expected is one
  // past the larger of the two, with a missing or null counter ignored, e.g. counter 3 with table
  // 7 gives 8 and counter 12 gives 13.
  void recordId_data() {
    QTest::addColumn<int>("highestId");  // 0: the table is empty
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QVariant>("endid");
    QTest::addColumn<int>("expected");
    forEachEngine([&](const char* engine) {
      QTest::addRow("%s:counter behind the table", engine) << 7 << true << QVariant(3) << 8;
      QTest::addRow("%s:counter ahead of the table", engine) << 7 << true << QVariant(12) << 13;
      QTest::addRow("%s:counter equal to the table", engine) << 7 << true << QVariant(7) << 8;
      QTest::addRow("%s:no counter row", engine) << 7 << false << QVariant() << 8;
      QTest::addRow("%s:empty table, no counter row", engine) << 0 << false << QVariant() << 1;
      QTest::addRow("%s:counter without a value", engine)
          << 7 << true << QVariant(QMetaType(QMetaType::Int)) << 8;
    });
  }
  void recordId() {
    QFETCH(int, highestId);
    QFETCH(bool, hasRow);
    QFETCH(QVariant, endid);
    QFETCH(int, expected);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    database.execute(QStringLiteral("DELETE FROM CZRYB"));
    // Rows with Id 2 and highestId make highestId the table's maximum without it being the only
    // row.
    if (highestId > 0)
      for (int id : {2, highestId})
        Query(database, QStringLiteral("INSERT INTO CZRYB (Id, Code, Name) VALUES (?, ?, ?)"))
            .add(id)
            .add(QStringLiteral("C%1").arg(id))
            .add(QStringLiteral("操作员%1").arg(id))
            .exec();
    if (hasRow)
      Query(database, QStringLiteral("INSERT INTO AutoId (Name, Endid) VALUES ('CZRYB', ?)"))
          .add(endid)
          .exec();

    // The draw must return expected, store it as the new Endid, and the next draw must follow with
    // expected + 1.
    QCOMPARE(common::NextRecordId(database, QStringLiteral("CZRYB")), expected);
    QCOMPARE(
        Query(database, QStringLiteral("SELECT Endid FROM AutoId WHERE Name = 'CZRYB'")).scalar().toInt(),
        expected);
    QCOMPARE(common::NextRecordId(database, QStringLiteral("CZRYB")), expected + 1);
  }

  void recordIdOnlyForDrawnKeys_data() { testsupport::addEngineRows(); }
  // Names outside those NextRecordId accepts throw std::invalid_argument, including text carrying
  // a second SQL statement; AutoId staying empty shows the refusal comes before any counter row is
  // written.
  void recordIdOnlyForDrawnKeys() {
    LIBRARY_TEST_DATABASE(fixture);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             common::NextRecordId(fixture.database(), QStringLiteral("Readers")));
    QVERIFY_THROWS_EXCEPTION(
        std::invalid_argument,
        common::NextRecordId(fixture.database(), QStringLiteral("CZRYB; DELETE FROM CZRYB")));
    QCOMPARE(Query(fixture.database(), QStringLiteral("SELECT count(*) FROM AutoId")).scalar().toInt(), 0);
  }

  // Drawn inside an operation's transaction a number would be given back on its rollback.
  void refusedInsideATransaction_data() { testsupport::addEngineRows(); }
  // Both draws throw std::logic_error while the Transaction object is alive. Once it leaves scope
  // the first document number is still 0001, so the refused draw used up nothing.
  void refusedInsideATransaction() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    {
      db::Transaction operation(database);
      QVERIFY_THROWS_EXCEPTION(std::logic_error,
                               common::NextDocumentNumber(database, QStringLiteral("TSJY")));
      QVERIFY_THROWS_EXCEPTION(std::logic_error, common::NextRecordId(database, QStringLiteral("CZRYB")));
    }
    QCOMPARE(common::NextDocumentNumber(database, QStringLiteral("TSJY")), QStringLiteral("202403050001"));
  }

  void databaseErrorReachesTheCaller_data() { testsupport::addEngineRows(); }
  // With AutoCode dropped the draw fails with db::DbError, and transactionDepth back at 0 shows it
  // closed any transaction it opened before throwing. The same connection then still draws record
  // ids, the first being 1 on the emptied CZRYB.
  void databaseErrorReachesTheCaller() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    database.execute(QStringLiteral("DROP TABLE AutoCode"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, common::NextDocumentNumber(database, QStringLiteral("TSJY")));
    QCOMPARE(database.transactionDepth(), 0);
    database.execute(QStringLiteral("DELETE FROM CZRYB"));
    QCOMPARE(common::NextRecordId(database, QStringLiteral("CZRYB")), 1);
  }

  // Two workstations drawing from one series at the same time never share a value.
  void concurrentDrawsAreDistinct_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    forEachEngine([&](const char* engine) {
      QTest::addRow("%s:document numbers", engine) << "document"
                                                   << "TSJY";
      QTest::addRow("%s:record ids", engine) << "record"
                                             << "CZRYB";
    });
  }
  // Two helper processes draw 500 values each. Both must be ready before either gets go, so their
  // draws overlap. Together they must yield exactly 1 to 1000, as record ids or as kToday numbers
  // padded to four digits, with no repeat and no gap; CZRYB is emptied so record ids start from 1.
  void concurrentDrawsAreDistinct() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    LIBRARY_TEST_DATABASE(fixture);
    fixture.database().execute(QStringLiteral("DELETE FROM CZRYB"));
    constexpr int kEach = 500;
    Drawer first;
    Drawer second;
    first.start(fixture, kind, name, kEach);
    second.start(fixture, kind, name, kEach);
    QVERIFY(first.waitUntilReady());
    QVERIFY(second.waitUntilReady());
    first.process.write("go\n");
    second.process.write("go\n");
    const QStringList drawn = first.finish() + second.finish();
    QCOMPARE(drawn.size(), 2 * kEach);

    QSet<QString> expected;
    for (int i = 1; i <= 2 * kEach; ++i)
      expected.insert(kind == QLatin1String("document")
                          ? kTodayText + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))
                          : QString::number(i));
    QCOMPARE(QSet<QString>(drawn.begin(), drawn.end()), expected);
  }
};

QTEST_GUILESS_MAIN(TestCounters)
#include "tst_counters.moc"
