#include <libpq-fe.h>

#include <QSqlDriver>
#include <QTest>
#include <stdexcept>

#include "platform/db/DbError.h"
#include "platform/db/DriverHandle.h"
#include "platform/db/OneTripWrite.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/TestDatabase.h"

using db::OneTripWrite;
using db::Query;

namespace {

const QString kInsertCounter = QStringLiteral(
    "INSERT INTO AutoCode (Name, EndDate, EndNumb) VALUES (:name, :day, :number) "
    "RETURNING Name, EndDate, EndNumb");

OneTripWrite counterInsert(const db::Database& database, const QString& name, const QVariant& number) {
  OneTripWrite write(database, kInsertCounter);
  write.bind(QStringLiteral(":name"), name)
      .bind(QStringLiteral(":day"), QDate(2024, 3, 5))
      .bind(QStringLiteral(":number"), number);
  return write;
}

int counterRows(const db::Database& database) {
  return Query(database, QStringLiteral("SELECT count(*) FROM AutoCode WHERE Name LIKE 'T%'"))
      .scalar()
      .toInt();
}

// Nothing is left open on the connection: no transaction, no result still coming.
bool connectionIsIdle(const db::Database& database) {
  if (database.transactionDepth() != 0) return false;
  if (!database.isPostgres()) return true;
  return PQtransactionStatus(db::postgresConnection(database.connection().driver())) == PQTRANS_IDLE;
}

}  // namespace

class TestOneTripWrite : public QObject {
  Q_OBJECT

 private slots:
  // The values reach the statement bound, its rows come back, and another workstation sees
  // the write committed.
  void writesAndReturnsItsRows_data() { testsupport::addEngineRows(); }
  void writesAndReturnsItsRows() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const QList<QVariantList> rows = counterInsert(database, QStringLiteral("T'1"), 7).run();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.front().value(0).toString(), QStringLiteral("T'1"));
    QCOMPARE(db::dateFromValue(rows.front().value(1)), QDate(2024, 3, 5));
    QCOMPARE(rows.front().value(2).toInt(), 7);
    QVERIFY(connectionIsIdle(database));
    QCOMPARE(counterRows(fixture.openAnother()), 1);
  }

  // The commit waits for the server's log flush unless the write says it need not, whatever
  // the server's own setting (the test server's is off).
  void commitWaitsForTheFlushUnlessToldNot_data() {
    QTest::addColumn<int>("commit");
    QTest::addColumn<QString>("setting");
    QTest::newRow("postgres:flushed") << int(OneTripWrite::Commit::Flushed) << QStringLiteral("on");
    QTest::newRow("postgres:unflushed") << int(OneTripWrite::Commit::Unflushed) << QStringLiteral("off");
  }
  void commitWaitsForTheFlushUnlessToldNot() {
    QFETCH(int, commit);
    QFETCH(QString, setting);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    for (int time = 0; time < 2; ++time) {  // prepared, then run again
      OneTripWrite write(
          database,
          QStringLiteral("INSERT INTO AutoCode (Name, EndNumb) VALUES (:name, 1) ON CONFLICT (Name) "
                         "DO UPDATE SET EndNumb = 1 RETURNING current_setting('synchronous_commit')"),
          OneTripWrite::Commit(commit));
      write.bind(QStringLiteral(":name"), QStringLiteral("TSJY"));
      const QList<QVariantList> rows = write.run();
      QCOMPARE(rows.size(), 1);
      QCOMPARE(rows.front().value(0).toString(), setting);
    }
  }

  // A null is bound as a null, and a placeholder that begins another one's name stays apart.
  void nullAndLikeNamedPlaceholders_data() { testsupport::addEngineRows(); }
  void nullAndLikeNamedPlaceholders() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    OneTripWrite write(database, QStringLiteral("INSERT INTO AutoCode (Name, EndDate, EndNumb) "
                                                "VALUES (:n, :nDay, :nNumber) RETURNING EndDate, EndNumb"));
    write.bind(QStringLiteral(":n"), QStringLiteral("T1"))
        .bind(QStringLiteral(":nDay"), QVariant(QMetaType(QMetaType::QDate)))
        .bind(QStringLiteral(":nNumber"), 3);
    const QList<QVariantList> rows = write.run();
    QCOMPARE(rows.size(), 1);
    QVERIFY(rows.front().value(0).isNull());
    QCOMPARE(rows.front().value(1).toInt(), 3);
  }

  // A write the engine refuses throws, writes nothing and leaves the connection as it was.
  void refusedWriteLeavesNothingBehind_data() { testsupport::addEngineRows(); }
  void refusedWriteLeavesNothingBehind() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    counterInsert(database, QStringLiteral("T1"), 1).run();
    QVERIFY_THROWS_EXCEPTION(db::DbError, counterInsert(database, QStringLiteral("T1"), 2).run());
    QVERIFY(connectionIsIdle(database));
    QCOMPARE(
        Query(database, QStringLiteral("SELECT EndNumb FROM AutoCode WHERE Name = 'T1'")).scalar().toInt(),
        1);
    counterInsert(database, QStringLiteral("T2"), 1).run();
    QCOMPARE(counterRows(fixture.openAnother()), 2);
  }

  // PostgreSQL parses and plans the write once per connection; one refused as it was being
  // prepared (its table missing) is prepared afresh the next time.
  void preparedOnceAndAgainAfterARefusal_data() { testsupport::addEngineRows(); }
  void preparedOnceAndAgainAfterARefusal() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const QString insert = QStringLiteral("INSERT INTO LateCounter (Name) VALUES (:name) RETURNING Name");
    QVERIFY_THROWS_EXCEPTION(db::DbError,
                             OneTripWrite(database, insert).bind(QStringLiteral(":name"), "T1").run());
    QVERIFY(connectionIsIdle(database));
    database.execute(QStringLiteral("CREATE TABLE LateCounter (Name VARCHAR(10))"));
    for (const char* name : {"T1", "T2"})
      QCOMPARE(OneTripWrite(database, insert).bind(QStringLiteral(":name"), name).run().size(), 1);
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM LateCounter")).scalar().toInt(), 2);
    if (database.isPostgres())
      QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM pg_prepared_statements "
                                              "WHERE statement LIKE 'INSERT INTO LateCounter%'"))
                   .scalar()
                   .toInt(),
               1);
  }

  // Inside a transaction its locks would last until that one ends: refused.
  void refusedInsideATransaction_data() { testsupport::addEngineRows(); }
  void refusedInsideATransaction() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    db::Transaction transaction(database);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, counterInsert(database, QStringLiteral("T1"), 1).run());
  }

  // A statement still reading its rows has the connection: the write waits its turn and is
  // committed all the same.
  void writtenWhileAReadIsUnderWay_data() { testsupport::addEngineRows(); }
  void writtenWhileAReadIsUnderWay() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    for (const QString& code : {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")})
      Query(database, QStringLiteral("INSERT INTO Readers (Code) VALUES (?)")).add(code).exec();
    {
      Query reading(database, QStringLiteral("SELECT Code FROM Readers ORDER BY Code"));
      reading.exec();
      QVERIFY(reading.next());
      QCOMPARE(counterInsert(database, QStringLiteral("T1"), 1).run().size(), 1);
    }
    QVERIFY(connectionIsIdle(database));
    QCOMPARE(counterRows(fixture.openAnother()), 1);
  }
};

QTEST_GUILESS_MAIN(TestOneTripWrite)
#include "tst_onetripwrite.moc"
