/*
 * Tests the db layer: Database, Query and Transaction, and the DbError and CommitOutcomeUnknown
 * they throw. Engine tests open their database through LIBRARY_TEST_DATABASE, and tests for one
 * engine get a single row named for it. The file covers opening SQLite files that are missing, not
 * databases, read-only or held in the older journal mode, and passwords with separators. It also
 * covers rollback of uncommitted transactions, statements prepared once per connection, the
 * layer's own messages, and sessions the server ends. Helpers look into each engine's own list of
 * prepared statements and drop root rights so that file permissions take effect.
 */
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTest>

#include "platform/db/CommitOutcomeUnknown.h"
#include "platform/db/DbError.h"
#include "platform/db/DriverHandle.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "schema/DatabaseCreator.h"
#include "support/TestDatabase.h"

using db::Query;

namespace {

// A single data row named for the engine, with an unused column, for tests that run on one engine
// only.
void addRow(const char* engine) {
  QTest::addColumn<int>("unused");
  QTest::newRow(engine) << 0;
}

// Which prepared statement the engine holds whose text contains `marker`; empty for none.
QString preparedStatement(const db::Database& database, const QString& marker) {
  // For PostgreSQL the name and prepare time of the first matching server-side statement come
  // back. A statement prepared again would show a new time, so equal strings mean the same
  // preparation.
  if (database.isPostgres()) {
    Query query(database, QStringLiteral("SELECT name || ' ' || CAST(prepare_time AS text) "
                                         "FROM pg_prepared_statements WHERE position(? in statement) > 0"));
    query.add(marker).exec();
    return query.next() ? query.value(0).toString() : QString();
  }
  // For SQLite the connection's compiled statements are walked; the address of the first whose SQL
  // contains the marker identifies it.
  sqlite3* handle = db::sqliteConnection(database.connection().driver());
  for (sqlite3_stmt* statement = sqlite3_next_stmt(handle, nullptr); statement;
       statement = sqlite3_next_stmt(handle, statement))
    if (QString::fromUtf8(sqlite3_sql(statement)).contains(marker))
      return QString::number(reinterpret_cast<quintptr>(statement));
  return {};
}

int readerCount(const db::Database& database) {
  return Query(database, QStringLiteral("SELECT count(*) FROM Readers")).scalar().toInt();
}

void insertReader(const db::Database& database, const QString& code) {
  Query(database, QStringLiteral("INSERT INTO Readers (Code) VALUES (?)")).add(code).exec();
}

// Root reads and writes any file: the permissions are looked at as an ordinary user would.
class AsOrdinaryUser {
 public:
  // Only root switches, to "nobody"; when that user is missing or seteuid fails, the test runs
  // with the rights it has.
  AsOrdinaryUser() {
    if (geteuid() != 0) return;
    const passwd* nobody = getpwnam("nobody");
    if (nobody && seteuid(nobody->pw_uid) == 0) switched_ = true;
  }
  ~AsOrdinaryUser() {
    // Failing to regain root would leave later tests running as nobody, so the run stops.
    if (switched_ && seteuid(0) != 0) qFatal("cannot become root again");
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

 private:
  bool switched_ = false;
};

// The first 100 bytes of the file, the length of SQLite's header; empty when the file cannot be
// opened.
QByteArray fileHeader(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(100);
}

}  // namespace

class TestDatabaseLayer : public QObject {
  Q_OBJECT

 private slots:
  void missingSqliteFileIsNotCreated() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Book.db"));
    // openSqlite throws for a missing file and leaves the folder without any file, hidden ones
    // included.
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::Database::openSqlite(path));
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }

  void fileThatIsNotADatabaseIsRefused() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Book.db"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x': a file that exists but has no SQLite header.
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
    // The process id makes the role name its own per run.
    const QString role = QStringLiteral("lt_role_%1").arg(QCoreApplication::applicationPid());
    // The password holds ';', '=', a space, a quote, a backslash and a double quote.
    const QString password = QStringLiteral("p;w=d 'x\\\" y");
    fixture.database().execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    QString literal = password;
    // Quotes are doubled only in the SQL literal that creates the role; settings.password keeps
    // the raw text, which must reach the server as it is.
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    fixture.database().execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, literal));
    db::PostgresSettings settings = fixture.postgresSettings();
    settings.user = role;
    settings.password = password;
    bool connected = false;
    // The catch only logs, so the wrong-password check and the DROP ROLE still run; connected is
    // checked last.
    try {
      connected = db::Database::openPostgres(settings).isOpen();
    } catch (const db::DbError& error) {
      qWarning("%s", qPrintable(error.text()));
    }
    settings.password = QStringLiteral("wrong");
    // A wrong password must throw, which shows the right one was really checked.
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::Database::openPostgres(settings));
    fixture.database().execute(QStringLiteral("DROP ROLE %1").arg(role));
    QVERIFY(connected);
  }

  void transactionRollsBackUnlessCommitted_data() { testsupport::addEngineRows(); }
  void transactionRollsBackUnlessCommitted() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    try {
      // The inner Transaction is not the outermost, and its commit does not make the insert
      // permanent. The throw leaves the outer one uncommitted, so the row is gone afterwards.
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
    // readers and READERS in lower or upper case name the same table as Readers.
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM readers")).scalar().toInt(), 0);
    {
      db::Transaction transaction(database);
      Query(database, QStringLiteral("INSERT INTO Readers (Code) VALUES ('R2')")).exec();
      transaction.commit();
    }
    // A second connection sees only the committed R2.
    QCOMPARE(fixture.openAnother().isOpen(), true);
    QCOMPARE(Query(fixture.openAnother(), QStringLiteral("SELECT count(*) FROM READERS")).scalar().toInt(),
             1);
  }

  void conditionalUpdateFailsUnlessRowsChanged_data() { testsupport::addEngineRows(); }
  void conditionalUpdateFailsUnlessRowsChanged() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    Query(database, QStringLiteral("INSERT INTO Readers (Code, State) VALUES ('R1', 0)")).exec();
    // Binding "r1" still matches the row stored as 'R1'. A second run finds State already 4,
    // changes no row, and execExpecting(1) throws.
    Query update(database, QStringLiteral("UPDATE Readers SET State = 4 WHERE Code = :code AND State = 0"));
    update.bind(QStringLiteral(":code"), QStringLiteral("r1")).execExpecting(1);
    QVERIFY_THROWS_EXCEPTION(db::DbError, update.execExpecting(1));
  }

  void valuesRoundTrip_data() { testsupport::addEngineRows(); }
  void valuesRoundTrip() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    const QString name = QStringLiteral("欧阳");
    // The code with an apostrophe goes in as a parameter. QVariant(QMetaType(Int)) is a typed
    // null, which must read back as null for TypeID.
    Query(database, QStringLiteral("INSERT INTO Readers (Code, BarCode, Name, TypeId) VALUES (?, ?, ?, ?)"))
        .add(QStringLiteral("R'1"))
        .add(QStringLiteral("AB12"))
        .add(name)
        .add(QVariant(QMetaType(QMetaType::Int)))
        .exec();
    Query read(database, QStringLiteral("SELECT * FROM readers WHERE barcode = :b"));
    // The barcode "ab12" finds the row stored as AB12, and column names are looked up in any case.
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
    // The server session is set to Asia/Shanghai; the stored text must still read 10:00:00, so no
    // shift between zones takes place.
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
    // Any warning matching "Unable to free statement" fails the test.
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
    // The insert, and the BEGIN that a transaction sends with its first write, prepared once for
    // the connection: left out of the count.
    for (int warmUp = 0; warmUp < 2; ++warmUp) {
      db::Transaction transaction(database);
      insertReader(QStringLiteral("R0"));
    }
    // The baseline count after the warm-up, to which the later counts are compared.
    const int prepared = preparedCount();
    // 30 characters, a code the database refuses.
    const QString tooLong(30, QLatin1Char('x'));

    // The refused insert throws out of the block before commit(), so the transaction ends
    // uncommitted.
    try {
      db::Transaction transaction(database);
      insertReader(QStringLiteral("R1"));
      insertReader(tooLong);
      transaction.commit();
      QFAIL("an over-long code was accepted");
    } catch (const db::DbError&) {
    }
    const int kept = preparedCount();
    // After the refusal at most one prepared statement more than the baseline remains.
    QVERIFY(kept <= prepared + 1);

    // Here the refusal is caught inside the block and commit() is still called on the spoiled
    // transaction.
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
    // That commit must throw, and neither R1 nor R2 may be in the table.
    QVERIFY(!committed);
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM Readers")).scalar().toInt(), 0);
    QCOMPARE(preparedCount(), kept + 1);
    // Outside a transaction the connection writes again after all this.
    insertReader(QStringLiteral("R3"));
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM Readers")).scalar().toInt(), 1);
  }

  // The second run of a statement finds it prepared: PostgreSQL neither parses nor plans it
  // again, and no round trip goes to preparing or freeing it.
  void statementIsPreparedOncePerConnection_data() { testsupport::addEngineRows(); }
  void statementIsPreparedOncePerConnection() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // The marker sits in a literal, so preparedStatement can find this statement; '%1' <> '' is
    // always true and leaves the count unchanged.
    const QString marker = QStringLiteral("prepared-once");
    const QString statement =
        QStringLiteral("SELECT count(*) FROM Readers WHERE Code <> ? AND '%1' <> ''").arg(marker);
    const auto run = [&] { return Query(database, statement).add(QStringLiteral("R1")).scalar().toInt(); };
    QCOMPARE(run(), 0);
    // Found after the first run, it must come back the same after the second, so the statement was
    // not prepared again.
    const QString prepared = preparedStatement(database, marker);
    QVERIFY(!prepared.isEmpty());
    insertReader(database, QStringLiteral("R2"));
    QCOMPARE(run(), 1);
    QCOMPARE(preparedStatement(database, marker), prepared);
    // Two of one text at once each get their own.
    Query first(database, statement);
    Query second(database, statement);
    // The table holds only R2: excluding R2 counts 0, and excluding R1 counts 1, so each query
    // kept its own binding.
    QCOMPARE(first.add(QStringLiteral("R2")).scalar().toInt(), 0);
    QCOMPARE(second.add(QStringLiteral("R1")).scalar().toInt(), 1);
  }

  void refusedStatementIsNotKept_data() { testsupport::addEngineRows(); }
  void refusedStatementIsNotKept() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // LaterTable does not exist yet, so the first run fails. Once the table is created, the same
    // text must run, which shows the failed statement was not kept.
    const QString statement = QStringLiteral("SELECT count(*) FROM LaterTable WHERE Id > ?");
    QVERIFY_THROWS_EXCEPTION(db::DbError, Query(database, statement).add(0).scalar());
    database.execute(QStringLiteral("CREATE TABLE LaterTable (Id INTEGER)"));
    QCOMPARE(Query(database, statement).add(0).scalar().toInt(), 0);
  }

  void statementWithoutConnectionSaysSo() {
    // A default-constructed Database has no connection; a query, a transaction and execute() each
    // throw DbError with this one message.
    const db::Database none;
    const QString expected = QStringLiteral("数据库没有连接！");
    QStringList messages;
    const auto attempt = [&messages](const std::function<void()>& work) {
      try {
        work();
        messages.append(QStringLiteral("no failure"));
      } catch (const db::DbError& error) {
        messages.append(error.text());
      }
    };
    attempt([&] { Query(none, QStringLiteral("SELECT 1")).scalar(); });
    attempt([&] { db::Transaction transaction(none); });
    attempt([&] { none.execute(QStringLiteral("SELECT 1")); });
    QCOMPARE(messages, QStringList(3, expected));
  }

  // PostgreSQL text cannot hold a NUL character: such a barcode finds nothing, as on SQLite,
  // and writing it is refused on both engines with a message of ours.
  void textWithNulFindsNothingAndIsNotWritten_data() { testsupport::addEngineRows(); }
  void textWithNulFindsNothingAndIsNotWritten() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    Query(database, QStringLiteral("INSERT INTO Readers (Code, BarCode) VALUES ('R1', 'AB12')")).exec();
    // A NUL at the end, and at the start in the next lookup; neither matches AB12, and inserting
    // one throws the layer's message while the row count stays 1.
    const QString withNul = QStringLiteral("AB12") + QChar(0);
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM Readers WHERE BarCode = ?"))
                 .add(withNul)
                 .scalar()
                 .toInt(),
             0);
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM Readers WHERE BarCode = :b"))
                 .bind(QStringLiteral(":b"), QChar(0) + QStringLiteral("AB12"))
                 .scalar()
                 .toInt(),
             0);
    QString refusal;
    try {
      Query(database, QStringLiteral("INSERT INTO Readers (Code, BarCode) VALUES (?, ?)"))
          .add(QStringLiteral("R2"))
          .add(withNul)
          .exec();
    } catch (const db::DbError& error) {
      refusal = error.text();
    }
    QCOMPARE(refusal, QStringLiteral("输入的文字中含有无法保存的空字符！"));
    QCOMPARE(readerCount(database), 1);
  }

  // The schema tool makes files in write-ahead-log mode, and the program turns an older file
  // to it; commits are synced in full.
  void sqliteFileIsWrittenAheadWithFullSync() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Book.db"));
    // createSqliteFile makes the file in write-ahead-log mode.
    schema::createSqliteFile(path);
    // Bytes 18 and 19 of the header are 2 in write-ahead-log mode.
    QCOMPARE(fileHeader(path).mid(18, 2), QByteArray("\x02\x02", 2));
    sqlite3* older = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &older), SQLITE_OK);
    // A plain sqlite3 connection turns the file back to journal mode DELETE, and the header bytes
    // become 1.
    QCOMPARE(sqlite3_exec(older, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(older);
    QCOMPARE(fileHeader(path).mid(18, 2), QByteArray("\x01\x01", 2));

    // Opening through the layer turns the file back to wal. synchronous 2 is FULL, and the journal
    // size limit and automatic checkpoint are both set above zero.
    const db::Database database = db::Database::openSqlite(path);
    QCOMPARE(Query(database, QStringLiteral("PRAGMA journal_mode")).scalar().toString(),
             QStringLiteral("wal"));
    QCOMPARE(Query(database, QStringLiteral("PRAGMA synchronous")).scalar().toInt(), 2);
    QVERIFY(Query(database, QStringLiteral("PRAGMA journal_size_limit")).scalar().toLongLong() > 0);
    QVERIFY(Query(database, QStringLiteral("PRAGMA wal_autocheckpoint")).scalar().toInt() > 0);
  }

  // A workstation of the old mode still reading the file: the switch waits for another day.
  void fileInUseInTheOldModeStillOpens() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Book.db"));
    schema::createSqliteFile(path);
    sqlite3* older = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &older), SQLITE_OK);
    // The plain connection stays in DELETE mode and keeps a read transaction open on the file.
    QCOMPARE(sqlite3_exec(older, "PRAGMA journal_mode = DELETE; BEGIN; SELECT count(*) FROM Readers;",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    QElapsedTimer clock;
    clock.start();
    {
      // The layer opens and reads without switching modes, still in delete mode, and the whole
      // block must take under five seconds.
      const db::Database database = db::Database::openSqlite(path);
      QCOMPARE(readerCount(database), 0);
      QCOMPARE(Query(database, QStringLiteral("PRAGMA journal_mode")).scalar().toString(),
               QStringLiteral("delete"));
    }
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // Once the other connection has ended, the next open through the layer switches the file to
    // wal.
    sqlite3_exec(older, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(older);
    QCOMPARE(Query(db::Database::openSqlite(path), QStringLiteral("PRAGMA journal_mode")).scalar().toString(),
             QStringLiteral("wal"));
  }

  void readOnlyFileOrFolderOpensForReading_data() {
    QTest::addColumn<bool>("folderWritable");
    QTest::newRow("read-only file") << true;
    QTest::newRow("read-only folder") << false;
  }
  void readOnlyFileOrFolderOpensForReading() {
    QFETCH(bool, folderWritable);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Book.db"));
    schema::createSqliteFile(path);
    insertReader(db::Database::openSqlite(path), QStringLiteral("R1"));
    const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto enterable = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    const auto writable = enterable | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    QVERIFY(QFile::setPermissions(path, readable));
    // With folderWritable false, the folder can be entered and read but gets no new file.
    QVERIFY(QFile::setPermissions(folder.path(), folderWritable ? writable : enterable));

    int readers = -1;
    QString writeFailure;
    QString openFailure;
    {
      // Permissions bind only a non-root user; the switch lasts until this block ends.
      const AsOrdinaryUser user;
      try {
        const db::Database database = db::Database::openSqlite(path);
        readers = readerCount(database);
        try {
          insertReader(database, QStringLiteral("R2"));
        } catch (const db::DbError& error) {
          writeFailure = error.text();
        }
      } catch (const db::DbError& error) {
        openFailure = error.text();
      }
    }
    // The folder is made writable again before the checks, so QTemporaryDir can remove it even if
    // a check fails.
    QFile::setPermissions(folder.path(), writable);
    QCOMPARE(openFailure, QString());
    QCOMPARE(readers, 1);
    QVERIFY(!writeFailure.isEmpty());
  }

  // Another workstation holds the write lock: the wait ends at the time-out with our message.
  void lockedFileSaysBusy_data() { addRow("sqlite"); }
  void lockedFileSaysBusy() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database other = fixture.openAnother();
    // The other connection's Transaction holds the lock; the waiting Transaction fails in its own
    // constructor.
    db::Transaction holding(other);
    // A 300 ms busy timeout; the 3000 ms bound below leaves room for slow machines.
    fixture.database().setBusyTimeout(300);
    QElapsedTimer clock;
    clock.start();
    QString message;
    try {
      db::Transaction waiting(fixture.database());
    } catch (const db::DbError& error) {
      message = error.text();
    }
    QCOMPARE(message, QStringLiteral("数据库正忙，请稍后再试！"));
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
  }

  // A session the server ended is opened again before the next statement goes out.
  void endedSessionIsReopened_data() { addRow("postgres"); }
  void endedSessionIsReopened() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    insertReader(database, QStringLiteral("R1"));
    // endSessionOf ends the server session; the next statement runs on a new session, and the
    // insert after it is seen from another connection.
    fixture.endSessionOf(database);
    QCOMPARE(readerCount(database), 1);
    insertReader(database, QStringLiteral("R2"));
    QCOMPARE(readerCount(fixture.openAnother()), 2);
  }

  // The rows a transaction's first statement locks stay locked until it ends, whether that
  // statement writes or only locks; a transaction in which nothing ran commits nothing.
  void firstStatementOfATransactionHoldsItsLocks_data() {
    QTest::addColumn<QString>("statement");
    QTest::newRow("postgres:lock") << QStringLiteral("SELECT ID FROM Readers WHERE Code = 'R1' FOR UPDATE");
    QTest::newRow("postgres:write") << QStringLiteral("UPDATE Readers SET Name = 'x' WHERE Code = 'R1'");
  }
  void firstStatementOfATransactionHoldsItsLocks() {
    QFETCH(QString, statement);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    insertReader(database, QStringLiteral("R1"));
    const db::Database other = fixture.openAnother();
    const QString tryLock = QStringLiteral("SELECT ID FROM Readers WHERE Code = 'R1' FOR UPDATE NOWAIT");
    {
      // An empty transaction commits without error before the locking one starts.
      db::Transaction empty(database);
      empty.commit();
    }
    {
      db::Transaction transaction(database);
      Query(database, statement).exec();
      // NOWAIT from the other connection fails at once while the first statement's lock is held.
      QVERIFY_THROWS_EXCEPTION(db::DbError, Query(other, tryLock).scalar());
      transaction.commit();
    }
    // After the commit the lock is free, and the other connection gets the row's ID.
    QCOMPARE(Query(other, tryLock).scalar().isNull(), false);
  }

  // Inside a transaction the work is lost with the session: the statement fails, is not sent
  // again on a new session, and the next transaction works.
  void sessionEndedInsideATransactionFailsIt_data() { addRow("postgres"); }
  void sessionEndedInsideATransactionFailsIt() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    QString message;
    try {
      db::Transaction transaction(database);
      insertReader(database, QStringLiteral("R1"));
      // The session ends mid-transaction; the next insert fails instead of being sent on a new
      // session, so R1 is lost as well.
      fixture.endSessionOf(database);
      insertReader(database, QStringLiteral("R2"));
      transaction.commit();
    } catch (const db::DbError& error) {
      message = error.text();
    }
    QCOMPARE(message, QStringLiteral("无法连接数据库服务器，请稍后再试！"));
    QCOMPARE(readerCount(database), 0);
    // A new transaction on the reopened session commits R3, the only reader afterwards.
    db::Transaction transaction(database);
    insertReader(database, QStringLiteral("R3"));
    transaction.commit();
    QCOMPARE(readerCount(fixture.openAnother()), 1);
  }

  void sessionEndedAtCommitLeavesTheOutcomeUnknown_data() { addRow("postgres"); }
  void sessionEndedAtCommitLeavesTheOutcomeUnknown() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // The hook ends the session just before the commit goes out. The layer cannot tell whether the
    // commit happened, and must throw CommitOutcomeUnknown.
    database.setBeforeCommit([&] { fixture.endSessionOf(database); });
    bool unknown = false;
    try {
      db::Transaction transaction(database);
      insertReader(database, QStringLiteral("R1"));
      transaction.commit();
    } catch (const db::CommitOutcomeUnknown&) {
      unknown = true;
    } catch (const db::DbError& error) {
      QFAIL(qPrintable(error.text()));
    }
    // The hook is cleared before the checks, so later statements on this connection are not
    // affected.
    database.setBeforeCommit({});
    QVERIFY(unknown);
    // Here the session ended before the commit reached the server, so R1 is not stored.
    QCOMPARE(readerCount(database), 0);
  }
};

QTEST_GUILESS_MAIN(TestDatabaseLayer)
#include "tst_database.moc"
