#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/TestDatabase.h"

using db::Query;

class TestDatabaseLayer : public QObject {
  Q_OBJECT

 private slots:
  void missingSqliteFileIsNotCreated() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Book.db"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::Database::openSqlite(path));
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }

  void fileThatIsNotADatabaseIsRefused() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Book.db"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::Database::openSqlite(path));
  }

  void passwordWithSeparatorsReachesTheServer_data() {
    QTest::addColumn<int>("unused");
    QTest::newRow("postgres") << 0;
  }
  void passwordWithSeparatorsReachesTheServer() {
    LIBRARY_TEST_DATABASE(fixture);
    const QString role = QStringLiteral("lt_role_%1").arg(QCoreApplication::applicationPid());
    const QString password = QStringLiteral("p;w=d 'x\\\" y");
    fixture.database().execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    QString literal = password;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    fixture.database().execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, literal));
    db::PostgresSettings settings = fixture.postgresSettings();
    settings.user = role;
    settings.password = password;
    bool connected = false;
    try {
      connected = db::Database::openPostgres(settings).isOpen();
    } catch (const db::DbError& error) {
      qWarning("%s", qPrintable(error.text()));
    }
    settings.password = QStringLiteral("wrong");
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::Database::openPostgres(settings));
    fixture.database().execute(QStringLiteral("DROP ROLE %1").arg(role));
    QVERIFY(connected);
  }

  void transactionRollsBackUnlessCommitted_data() { testsupport::addEngineRows(); }
  void transactionRollsBackUnlessCommitted() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    try {
      db::Transaction transaction(database);
      Query(database, QStringLiteral("INSERT INTO Readers (Code, Name) VALUES (:c, :n)"))
          .bind(QStringLiteral(":c"), QStringLiteral("R1"))
          .bind(QStringLiteral(":n"), QStringLiteral("张三"))
          .exec();
      {
        db::Transaction inner(database);
        QVERIFY(!inner.isOutermost());
        inner.commit();
      }
      throw db::DbError(QStringLiteral("abandoned"));
    } catch (const db::DbError&) {
    }
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM readers")).scalar().toInt(), 0);
    {
      db::Transaction transaction(database);
      Query(database, QStringLiteral("INSERT INTO Readers (Code) VALUES ('R2')")).exec();
      transaction.commit();
    }
    QCOMPARE(fixture.openAnother().isOpen(), true);
    QCOMPARE(Query(fixture.openAnother(), QStringLiteral("SELECT count(*) FROM READERS")).scalar().toInt(),
             1);
  }

  void conditionalUpdateFailsUnlessRowsChanged_data() { testsupport::addEngineRows(); }
  void conditionalUpdateFailsUnlessRowsChanged() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    Query(database, QStringLiteral("INSERT INTO Readers (Code, State) VALUES ('R1', 0)")).exec();
    Query update(database, QStringLiteral("UPDATE Readers SET State = 4 WHERE Code = :code AND State = 0"));
    update.bind(QStringLiteral(":code"), QStringLiteral("r1")).execExpecting(1);
    QVERIFY_THROWS_EXCEPTION(db::DbError, update.execExpecting(1));
  }

  void valuesRoundTrip_data() { testsupport::addEngineRows(); }
  void valuesRoundTrip() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    const QString name = QStringLiteral("欧阳");
    Query(database, QStringLiteral("INSERT INTO Readers (Code, BarCode, Name, TypeId) VALUES (?, ?, ?, ?)"))
        .add(QStringLiteral("R'1"))
        .add(QStringLiteral("AB12"))
        .add(name)
        .add(QVariant(QMetaType(QMetaType::Int)))
        .exec();
    Query read(database, QStringLiteral("SELECT * FROM readers WHERE barcode = :b"));
    read.bind(QStringLiteral(":b"), QStringLiteral("ab12")).exec();
    QVERIFY(read.next());
    QCOMPARE(read.text(QStringLiteral("NAME")), name);
    QCOMPARE(read.text(QStringLiteral("code")), QStringLiteral("R'1"));
    QVERIFY(read.isNull(QStringLiteral("TypeID")));
  }

  // A moment is stored as the workstation's clock shows it, whatever the server's time zone.
  void momentKeepsItsClockTime_data() { testsupport::addEngineRows(); }
  void momentKeepsItsClockTime() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    if (database.isPostgres()) database.execute(QStringLiteral("SET TIME ZONE 'Asia/Shanghai'"));
    const QDateTime moment(QDate(2024, 3, 5), QTime(10, 0));
    Query(database, QStringLiteral("INSERT INTO Readers (Code, BZRQ) VALUES (?, ?)"))
        .add(QStringLiteral("R1"))
        .add(moment)
        .exec();
    QCOMPARE(Query(database, QStringLiteral("SELECT CAST(BZRQ AS text) FROM Readers")).scalar().toString(),
             QStringLiteral("2024-03-05 10:00:00"));
  }

  // A statement PostgreSQL refuses spoils its transaction: the statements prepared in it stay
  // usable afterwards without a driver warning and without piling up on the server, and a
  // commit of the spoiled transaction fails instead of passing for one.
  void refusedStatementInsideATransaction_data() {
    QTest::addColumn<int>("unused");
    QTest::newRow("postgres") << 0;
  }
  void refusedStatementInsideATransaction() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to free statement")));
    const auto preparedCount = [&database] {
      return Query(database, QStringLiteral("SELECT count(*) FROM pg_prepared_statements")).scalar().toInt();
    };
    const auto insertReader = [&database](const QString& code) {
      Query(database, QStringLiteral("INSERT INTO Readers (Code, Name) VALUES (?, ?)"))
          .add(code)
          .add(QStringLiteral("张三"))
          .exec();
    };
    const int prepared = preparedCount();
    const QString tooLong(30, QLatin1Char('x'));

    try {
      db::Transaction transaction(database);
      insertReader(QStringLiteral("R1"));
      insertReader(tooLong);
      transaction.commit();
      QFAIL("an over-long code was accepted");
    } catch (const db::DbError&) {
    }
    const int kept = preparedCount();
    QVERIFY(kept <= prepared + 1);

    bool committed = true;
    try {
      db::Transaction transaction(database);
      insertReader(QStringLiteral("R2"));
      try {
        insertReader(tooLong);
      } catch (const db::DbError&) {
      }
      transaction.commit();
    } catch (const db::DbError&) {
      committed = false;
    }
    QVERIFY(!committed);
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM Readers")).scalar().toInt(), 0);
    QCOMPARE(preparedCount(), kept + 1);
    insertReader(QStringLiteral("R3"));
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM Readers")).scalar().toInt(), 1);
  }
};

QTEST_GUILESS_MAIN(TestDatabaseLayer)
#include "tst_database.moc"
