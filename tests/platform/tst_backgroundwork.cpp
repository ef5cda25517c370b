/*
 * Runs a callback through BackgroundWork on a connection of its own and checks what the work
 * reports back. Each test builds the work over the fixture's database, connects a QSignalSpy and
 * any listeners, then calls start(). It waits up to ten seconds for finished() and only then reads
 * outcome(), failure(), commitUnanswered() or progress(). Everything the callback touches through
 * captured references (names, asked, heard) is read only after finished(). The outcome rows name
 * sqlite and postgres themselves; the other tests take their rows from testsupport::addEngineRows.
 */
#include <QSignalSpy>
#include <QTest>

#include "platform/db/BackgroundWork.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/TestDatabase.h"

using db::BackgroundWork;

class TestBackgroundWork : public QObject {
  Q_OBJECT

 private slots:
  // The work runs on a connection of its own to the same database: it sees what this one
  // committed, and its outcome tells a read to the end, one it gave up and one that failed.
  void outcome_data() {
    // The Outcome column is kept as an int and compared through int(), as is every other
    // comparison with it here.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("giveUp");
    QTest::addColumn<int>("outcome");
    // Each case is added once per engine under the name "engine:case", e.g. "postgres:failed".
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:complete", engine)
          << QStringLiteral("SELECT Name FROM BookCase") << false << int(BackgroundWork::Outcome::Complete);
      QTest::addRow("%s:given up", engine)
          << QStringLiteral("SELECT Name FROM BookCase") << true << int(BackgroundWork::Outcome::Stopped);
      QTest::addRow("%s:failed", engine)
          << QStringLiteral("SELECT Name FROM NoSuchTable") << false << int(BackgroundWork::Outcome::Failed);
    }
  }
  void outcome() {
    QFETCH(QString, statement);
    QFETCH(bool, giveUp);
    QFETCH(int, outcome);
    LIBRARY_TEST_DATABASE(fixture);
    // The row is committed on the fixture's connection before the work starts, so finding it from
    // the work's connection shows that connection sees that commit.
    db::Query(fixture.database(), QStringLiteral("INSERT INTO BookCase (Name) VALUES ('一楼')")).exec();
    QStringList names;
    // The callback appends to names and reads statement and giveUp by reference; names is checked
    // only after finished() has fired.
    BackgroundWork read(fixture.database(),
                        [&](const db::Database& connection, const BackgroundWork::Progress&) {
                          db::Query query(connection, statement);
                          query.exec();
                          while (query.next()) names.append(query.value(0).toString());
                          // Returning false is how the work gives up: with giveUp true the read
                          // still fetches every row, and names is still expected to hold them, yet
                          // the outcome is Stopped.
                          return !giveUp;
                        });
    QSignalSpy finished(&read, &BackgroundWork::finished);
    read.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(int(read.outcome()), outcome);
    // failure() carries text only for the Failed outcome; it is empty for Complete and for
    // Stopped.
    QCOMPARE(read.failure().isEmpty(), outcome != int(BackgroundWork::Outcome::Failed));
    // Only for the failed read, whose statement names a table that does not exist, is names left
    // unchecked.
    if (outcome != int(BackgroundWork::Outcome::Failed)) QCOMPARE(names, QStringList{QStringLiteral("一楼")});
  }

  // Work whose COMMIT goes unanswered fails, told apart, in the operator's words.
  void unansweredCommitIsToldApart_data() { testsupport::addEngineRows(); }
  void unansweredCommitIsToldApart() {
    LIBRARY_TEST_DATABASE(fixture);
    BackgroundWork write(
        fixture.database(), [&](const db::Database& connection, const BackgroundWork::Progress&) {
          // The fixture drops the answer to this connection's next COMMIT, so the work cannot
          // learn whether its insert was committed.
          fixture.loseNextCommitAnswer(connection);
          db::Transaction transaction(connection);
          db::Query(connection, QStringLiteral("INSERT INTO BookCase (Name) VALUES ('一楼')")).exec();
          transaction.commit();
          return true;
        });
    QSignalSpy finished(&write, &BackgroundWork::finished);
    write.start();
    QVERIFY(finished.wait(10000));
    // Such a loss is still Failed, but commitUnanswered() sets it apart from other failures, and
    // failure() carries the message shown to the operator.
    QCOMPARE(write.outcome(), BackgroundWork::Outcome::Failed);
    QVERIFY(write.commitUnanswered());
    QCOMPARE(write.failure(), QStringLiteral("数据库连接中断，无法确认事务是否已经提交！"));
  }

  // Stopped before its statement starts, the read never runs it to the end.
  void stoppedBeforeTheStatement_data() { testsupport::addEngineRows(); }
  void stoppedBeforeTheStatement() {
    LIBRARY_TEST_DATABASE(fixture);
    bool asked = false;
    BackgroundWork read(fixture.database(),
                        [&](const db::Database&, const BackgroundWork::Progress& progress) {
                          asked = true;
                          return progress(0);
                        });
    // stop() comes before start(), yet the callback still runs (asked becomes true): the request
    // to stop reaches the work through the progress call.
    read.stop();
    QSignalSpy finished(&read, &BackgroundWork::finished);
    read.start();
    QVERIFY(finished.wait(10000));
    QVERIFY(asked);
    QCOMPARE(int(read.outcome()), int(BackgroundWork::Outcome::Stopped));
  }

  // Work that writes (a data cleanup) commits on its own connection, and the waiting window
  // hears every step it tells, in order, before finished().
  void writesAndTellsItsSteps_data() { testsupport::addEngineRows(); }
  void writesAndTellsItsSteps() {
    LIBRARY_TEST_DATABASE(fixture);
    BackgroundWork cleanup(fixture.database(),
                           [](const db::Database& connection, const BackgroundWork::Progress& progress) {
                             // Three inserts on the work's own connection, each followed by
                             // progress(step) with step 1, 2 and 3.
                             for (int step = 1; step <= 3; ++step) {
                               db::Query(connection, QStringLiteral("INSERT INTO BookCase (Name) VALUES (?)"))
                                   .add(QString::number(step))
                                   .exec();
                               progress(step);
                             }
                             return true;
                           });
    QList<int> heard;
    // Each progressed() value is appended in the order it arrives on the test's side.
    connect(&cleanup, &BackgroundWork::progressed, this, [&heard](int done) { heard.append(done); });
    QSignalSpy finished(&cleanup, &BackgroundWork::finished);
    // finished() appends -1 after the steps, so the expected {1, 2, 3, -1} shows that every step
    // arrived before finished().
    connect(&cleanup, &BackgroundWork::finished, this, [&heard] { heard.append(-1); });
    cleanup.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(int(cleanup.outcome()), int(BackgroundWork::Outcome::Complete));
    QCOMPARE(heard, (QList<int>{1, 2, 3, -1}));
    // progress() keeps the last step the work told, 3.
    QCOMPARE(cleanup.progress(), 3);
    // Counting on the fixture's connection rather than the work's shows the three inserts were
    // committed, not just visible inside the work.
    db::Query count(fixture.database(), QStringLiteral("SELECT COUNT(*) FROM BookCase"));
    count.exec();
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 3);
  }
};

QTEST_GUILESS_MAIN(TestBackgroundWork)
#include "tst_backgroundwork.moc"
