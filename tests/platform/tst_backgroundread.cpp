/*
 * Tests BackgroundRead on each engine. The read's work function runs a query on the connection it
 * is handed and returns whether to go on; the test waits for finished before checking the outcome
 * and failure text. Between them the two tests cover a normal run, a work function that gives up,
 * a failing statement, and a stop requested before start.
 */
#include <QSignalSpy>
#include <QTest>

#include "platform/db/BackgroundRead.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using db::BackgroundRead;

class TestBackgroundRead : public QObject {
  Q_OBJECT

 private slots:
  // The read runs on a connection of its own to the same database: it sees what this one
  // committed, and its outcome tells a read to the end, one it gave up and one that failed.
  void outcome_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("giveUp");
    QTest::addColumn<int>("outcome");
    // Each engine gets one row per outcome, with the engine name leading the row name.
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:complete", engine)
          << QStringLiteral("SELECT Name FROM BookCase") << false << int(BackgroundRead::Outcome::Complete);
      QTest::addRow("%s:given up", engine)
          << QStringLiteral("SELECT Name FROM BookCase") << true << int(BackgroundRead::Outcome::Stopped);
      QTest::addRow("%s:failed", engine)
          << QStringLiteral("SELECT Name FROM NoSuchTable") << false << int(BackgroundRead::Outcome::Failed);
    }
  }
  void outcome() {
    QFETCH(QString, statement);
    QFETCH(bool, giveUp);
    QFETCH(int, outcome);
    LIBRARY_TEST_DATABASE(fixture);
    // Inserted through the fixture's connection before the read starts, so the read's own
    // connection must see this row.
    db::Query(fixture.database(), QStringLiteral("INSERT INTO BookCase (Name) VALUES ('一楼')")).exec();
    QStringList names;
    BackgroundRead read(fixture.database(),
                        [&](const db::Database& connection, const BackgroundRead::Progress&) {
                          db::Query query(connection, statement);
                          query.exec();
                          while (query.next()) names.append(query.value(0).toString());
                          // Returning false gives up, which the test expects to end as Stopped
                          // rather than Complete.
                          return !giveUp;
                        });
    // The spy is made before start, so a read that finishes at once is still caught.
    QSignalSpy finished(&read, &BackgroundRead::finished);
    read.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(int(read.outcome()), outcome);
    QCOMPARE(read.failure().isEmpty(), outcome != int(BackgroundRead::Outcome::Failed));
    // names is read only after finished, once the work function has returned.
    if (outcome != int(BackgroundRead::Outcome::Failed)) QCOMPARE(names, QStringList{QStringLiteral("一楼")});
  }

  // Stopped before its statement starts, the read never runs it to the end.
  void stoppedBeforeTheStatement_data() { testsupport::addEngineRows(); }
  void stoppedBeforeTheStatement() {
    LIBRARY_TEST_DATABASE(fixture);
    bool asked = false;
    BackgroundRead read(fixture.database(),
                        [&](const db::Database&, const BackgroundRead::Progress& progress) {
                          asked = true;
                          // The work function returns whatever progress(0) gives. With a stop
                          // already requested, the test expects that to end the read as Stopped.
                          return progress(0);
                        });
    read.stop();
    QSignalSpy finished(&read, &BackgroundRead::finished);
    read.start();
    QVERIFY(finished.wait(10000));
    // The work function still runs after an early stop, and asked shows that it was called.
    QVERIFY(asked);
    QCOMPARE(int(read.outcome()), int(BackgroundRead::Outcome::Stopped));
  }
};

QTEST_GUILESS_MAIN(TestBackgroundRead)
#include "tst_backgroundread.moc"
