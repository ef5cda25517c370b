#include <QTest>
#include <functional>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"

using db::Query;

namespace {

const QString kServerUnreachable = QStringLiteral("无法连接数据库服务器，请稍后再试！");

int readerCount(const db::Database& database) {
  return Query(database, QStringLiteral("SELECT count(*) FROM Readers")).scalar().toInt();
}

void insertReader(const db::Database& database, const QString& code) {
  Query(database, QStringLiteral("INSERT INTO Readers (Code) VALUES (?)")).add(code).exec();
}

// The text of the DbError `attempt` throws; empty when it throws none.
QString failureOf(const std::function<void()>& attempt) {
  try {
    attempt();
  } catch (const db::DbError& error) {
    return error.text();
  }
  return {};
}

enum class FirstTry { KnownStatement, NewStatement, Transaction, SecondConnection };

}  // namespace

// Stops and starts the PostgreSQL test server: runs alone.
class TestServerRestart : public QObject {
  Q_OBJECT

 private slots:
  // Whatever the first thing asked of the connection after the server went away, the operator
  // is told the server is out of reach, never the driver's words; once the server is back the
  // same connection works again.
  void firstTryAfterTheServerStoppedSaysSo_data() {
    QTest::addColumn<int>("firstTry");
    QTest::newRow("postgres:known statement") << int(FirstTry::KnownStatement);
    QTest::newRow("postgres:new statement") << int(FirstTry::NewStatement);
    QTest::newRow("postgres:transaction") << int(FirstTry::Transaction);
    QTest::newRow("postgres:second connection") << int(FirstTry::SecondConnection);
  }
  void firstTryAfterTheServerStoppedSaysSo() {
    QFETCH(int, firstTry);
    LIBRARY_REQUIRE_SERVER_CONTROL();
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    insertReader(database, QStringLiteral("R1"));
    QCOMPARE(readerCount(database), 1);

    QString stopped = testsupport::TestServer::stop();
    QVERIFY2(stopped.isEmpty(), qPrintable(stopped));
    QStringList failures;
    for (int attempt = 0; attempt < 2; ++attempt)
      failures << failureOf([&] {
        switch (FirstTry(firstTry)) {
          case FirstTry::KnownStatement:
            readerCount(database);
            break;
          case FirstTry::NewStatement:
            insertReader(database, QStringLiteral("R2"));
            break;
          case FirstTry::Transaction: {
            db::Transaction transaction(database);
            insertReader(database, QStringLiteral("R2"));
            transaction.commit();
            break;
          }
          case FirstTry::SecondConnection:
            readerCount(database.opener()());
            break;
        }
      });
    const QString started = testsupport::TestServer::start();
    QVERIFY2(started.isEmpty(), qPrintable(started));

    QCOMPARE(failures, (QStringList{kServerUnreachable, kServerUnreachable}));
    insertReader(database, QStringLiteral("R3"));
    QCOMPARE(readerCount(database), 2);
    QCOMPARE(readerCount(database.opener()()), 2);
  }

  // The server goes away in the middle of a transaction: the statement after says so, and the
  // next transaction after the restart works.
  void serverStoppedInsideATransaction_data() {
    QTest::addColumn<int>("unused");
    QTest::newRow("postgres") << 0;
  }
  void serverStoppedInsideATransaction() {
    LIBRARY_REQUIRE_SERVER_CONTROL();
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    QString stopped;
    const QString failure = failureOf([&] {
      db::Transaction transaction(database);
      insertReader(database, QStringLiteral("R1"));
      stopped = testsupport::TestServer::stop();
      insertReader(database, QStringLiteral("R2"));
      transaction.commit();
    });
    QVERIFY2(stopped.isEmpty(), qPrintable(stopped));
    const QString started = testsupport::TestServer::start();
    QVERIFY2(started.isEmpty(), qPrintable(started));

    QCOMPARE(failure, kServerUnreachable);
    db::Transaction transaction(database);
    insertReader(database, QStringLiteral("R3"));
    transaction.commit();
    QCOMPARE(readerCount(database), 1);
  }
};

QTEST_GUILESS_MAIN(TestServerRestart)
#include "tst_serverrestart.moc"
