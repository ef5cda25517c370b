/*
 * Exercises OperatorRegister without any window: it holds the operators list and a rights list
 * that follows the current operator, and edits to either stay pending until save writes them
 * together. The tests cover the operator id drawn from the AutoId counter at append, the 50
 * refused rights each new operator gets, an id handed out twice being drawn anew at save, a failed
 * save that writes nothing and keeps every edit, a removal saved with an edit, a stale edit from a
 * second register being refused, and the rights list when no operator is current. Every test runs
 * on SQLite and PostgreSQL, and the fixture starts with Admin, Id 1, and its 50 rights.
 */
#include <QTest>

#include "admin/OperatorRegister.h"
#include "platform/db/Query.h"
#include "shell/LoginSession.h"
#include "support/TestDatabase.h"

using admin::OperatorRegister;
using platform::RowState;

namespace {

// Runs a single-value statement such as a count and returns it as an int.
int count(const db::Database& database, const QString& statement) {
  return db::Query(database, statement).scalar().toInt();
}

// Reads the AutoId counter for CZRYB straight from the database, to show when append draws an id.
int lastDrawnId(const db::Database& database) {
  return db::Query(database, QStringLiteral("SELECT Endid FROM AutoId WHERE Name = 'CZRYB'"))
      .scalar()
      .toInt();
}

// Searches the operators list by Code and returns its row, or -1 when no row holds that code.
int rowOfOperator(const OperatorRegister& operators, const QString& code) {
  for (int row = 0; row < operators.operators().rowCount(); ++row)
    if (operators.operators().value(row, QStringLiteral("Code")).toString() == code) return row;
  return -1;
}

}  // namespace

class TestOperatorRegister : public QObject {
  Q_OBJECT

 private slots:
  void newOperatorGetsEveryFunctionRefused_data() { testsupport::addEngineRows(); }
  void newOperatorGetsEveryFunctionRefused() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    OperatorRegister operators(database);
    operators.open();
    // The fixture holds Admin alone, current at open, with one right per function.
    QCOMPARE(operators.operators().rowCount(), 1);
    QCOMPARE(operators.currentOperatorId(), 1);
    QCOMPARE(operators.rights().rowCount(), 50);

    const int row = operators.append();
    const int id = operators.operators().value(row, QStringLiteral("Id")).toInt();
    QCOMPARE(id, 2);
    // The counter is advanced by append itself, before any save.
    QCOMPARE(lastDrawnId(database), 2);  // drawn at once
    QCOMPARE(operators.operators().currentRow(), row);
    QCOMPARE(operators.currentOperatorId(), id);
    // The rights list now shows the new operator's rights only: every function, refused.
    QCOMPARE(operators.rights().rowCount(), 50);
    for (int right = 0; right < 50; ++right) {
      QCOMPARE(operators.rights().value(right, QStringLiteral("RyId")).toInt(), id);
      QCOMPARE(operators.rights().value(right, QStringLiteral("FId")).toInt(), right + 1);
      QCOMPARE(operators.rights().value(right, QStringLiteral("CZQX")).toInt(), 0);
      // Rows marked Inserted are pending only; nothing is written until save.
      QCOMPARE(operators.rights().rowState(right), RowState::Inserted);
    }
    QCOMPARE(operators.rights().value(0, QStringLiteral("FName")).toString(), QStringLiteral("读者档案管理"));
    QVERIFY(operators.operators().setValue(row, QStringLiteral("Code"), QStringLiteral("zhao")));
    QVERIFY(operators.operators().setValue(row, QStringLiteral("Name"), QStringLiteral("赵一")));
    // Rights are in FId order from 1, so row 44 holds FId 45.
    QVERIFY(operators.rights().setValue(44, QStringLiteral("CZQX"), 1));  // 图书借阅管理
    QVERIFY(operators.hasPendingChanges());
    // Still one operator in the database: append wrote nothing to CZRYB.
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), 1);

    QVERIFY(operators.save());
    QVERIFY(!operators.hasPendingChanges());
    // All 50 rights are written, the refused ones included, not only the granted one.
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 2")), 50);
    QCOMPARE(
        count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 2 AND CZQX = 1")), 1);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 2 AND FId = 45 "
                                            "AND CZQX = 1")),
             1);
    // The saved rights hold the keys the database gave them.
    QVERIFY(!operators.rights().value(44, QStringLiteral("Id")).isNull());

    // Saved without a password: logs in with an empty field.
    shell::ProgramValues values;
    // Only the database is set in these values; submit fills OperatorId when the login succeeds.
    values.database = database;
    QCOMPARE(shell::LoginSession(values).submit(QStringLiteral("zhao"), QString()),
             shell::LoginSession::Outcome::LoggedIn);
    QCOMPARE(values.OperatorId, 2);
  }

  void discardedOperatorLeavesAGap_data() { testsupport::addEngineRows(); }
  void discardedOperatorLeavesAGap() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    OperatorRegister operators(database);
    operators.open();
    operators.append();
    // Removing the unsaved operator drops it and its rights from what is pending, so nothing is
    // left to save.
    operators.removeCurrent();
    QVERIFY(!operators.hasPendingChanges());
    QCOMPARE(operators.operators().rowCount(), 1);
    QVERIFY(operators.save());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), 1);
    // Only Admin's 50 rights remain; the removed operator's rights were never written.
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction")), 50);
    const int row = operators.append();
    // 3, not 2: the id drawn by the removed append is not given back.
    QCOMPARE(operators.operators().value(row, QStringLiteral("Id")).toInt(), 3);
  }

  // An id drawn at 添加 that a server crash handed out again (the counter set back here) and
  // another workstation saved first: this save draws another, the operator's rights follow it.
  void idHandedOutAgainIsDrawnAnew_data() { testsupport::addEngineRows(); }
  void idHandedOutAgainIsDrawnAnew() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    OperatorRegister here(database);
    here.open();
    const int row = here.append();
    QVERIFY(here.operators().setValue(row, QStringLiteral("Code"), QStringLiteral("zhao")));
    QVERIFY(here.rights().setValue(44, QStringLiteral("CZQX"), 1));
    // Setting Endid back by one makes the next draw hand out 2 again, the id here already holds.
    db::Query(database, QStringLiteral("UPDATE AutoId SET Endid = Endid - 1 WHERE Name = 'CZRYB'")).exec();
    // openAnother gives a second connection to the same database, standing for another
    // workstation.
    OperatorRegister there(fixture.openAnother());
    there.open();
    QVERIFY(there.operators().setValue(there.append(), QStringLiteral("Code"), QStringLiteral("qian")));
    // This second register saves first, taking Id 2 for qian.
    QVERIFY(there.save());

    QString error;
    // here finds Id 2 taken, draws 3 and moves its operator and rights to it; the error text is
    // shown if it fails.
    QVERIFY2(here.save(&error), qPrintable(error));
    QCOMPARE(here.operators().value(row, QStringLiteral("Id")).toInt(), 3);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB WHERE Id = 2 AND Code = 'qian'")), 1);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB WHERE Id = 3 AND Code = 'zhao'")), 1);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 2")), 50);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 3")), 50);
    // The grant made while the operator still had Id 2 is written under Id 3.
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 3 AND FId = 45 "
                                            "AND CZQX = 1")),
             1);
    // The rights list still holds one row per function after the move.
    QCOMPARE(here.rights().rowCount(), 50);
  }

  // Two new operators and an edited right of Admin; one bad value fails the whole save,
  // whether the operators or the very last right carries it.
  void failedSaveKeepsEverythingPending_data() {
    // badCode true puts the bad value in the second operator's code; false puts it in the last
    // right instead.
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("badCode");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:operator code too long", engine) << QString::fromLatin1(engine) << true;
      QTest::addRow("%s:last right out of range", engine) << QString::fromLatin1(engine) << false;
    }
  }
  void failedSaveKeepsEverythingPending() {
    QFETCH(bool, badCode);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    OperatorRegister operators(database);
    operators.open();
    // Admin's first right set to 0: a pending edit of a saved row that must not reach the database
    // when the save fails.
    QVERIFY(operators.rights().setValue(0, QStringLiteral("CZQX"), 0));  // Admin's first right
    const int first = operators.append();
    QVERIFY(operators.operators().setValue(first, QStringLiteral("Code"), QStringLiteral("a1")));
    const int second = operators.append();
    // A code of 21 characters, which the save must refuse.
    if (badCode)
      QVERIFY(operators.operators().setValue(second, QStringLiteral("Code"), QString(21, QLatin1Char('x'))));
    else
      QVERIFY(operators.rights().setValue(49, QStringLiteral("CZQX"), 300));

    QString error;
    QVERIFY(!operators.save(&error));
    QVERIFY(!error.isEmpty());
    // The failure leaves every edit pending, the new operators and Admin's edited right included.
    QVERIFY(operators.hasPendingChanges());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), 1);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction")), 50);
    // No stored right is 0, so Admin's edited right was not written.
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE CZQX = 0")), 0);
    // The failed save leaves no transaction open.
    QCOMPARE(database.transactionDepth(), 0);
    // The first new operator is still Inserted, to be written by the next save.
    QCOMPARE(operators.operators().rowState(first), RowState::Inserted);

    // Mended, the next save writes every row, the hidden rights of Admin and a1 included.
    if (badCode)
      QVERIFY(operators.operators().setValue(second, QStringLiteral("Code"), QStringLiteral("a2")));
    else
      QVERIFY(operators.rights().setValue(49, QStringLiteral("CZQX"), 1));
    QVERIFY(operators.save(&error));
    // Three operators: Admin and the two added ones.
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), 3);
    // 150 rights, 50 for each of the three operators.
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction")), 150);
    QCOMPARE(
        count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 1 AND CZQX = 0")), 1);
    // a1, added first, took Id 2 and got all 50 rights.
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 2")), 50);
  }

  void removalAndEditsAreWrittenTogether_data() { testsupport::addEngineRows(); }
  void removalAndEditsAreWrittenTogether() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    OperatorRegister operators(database);
    operators.open();
    QVERIFY(operators.operators().setValue(operators.append(), QStringLiteral("Code"), QStringLiteral("b")));
    QVERIFY(operators.save());

    // Opened after b was saved, so it reads b too.
    OperatorRegister other(database);  // a second window on another workstation
    other.open();
    // b is found at row 1, after Admin.
    QCOMPARE(rowOfOperator(other, QStringLiteral("b")), 1);  // by code
    operators.operators().setCurrentRow(rowOfOperator(operators, QStringLiteral("b")));
    operators.removeCurrent();
    // With b gone, Admin becomes current and the rights list shows its 50 rights.
    QCOMPARE(operators.rights().rowCount(), 50);  // Admin's, now current
    QVERIFY(operators.operators().setValue(rowOfOperator(operators, QStringLiteral("Admin")),
                                           QStringLiteral("GZGW"), QStringLiteral("馆长")));
    // One save deletes b with its rights and writes the edit to Admin.
    QVERIFY(operators.save());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), 1);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction")), 50);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 1")), 50);

    // The other window's edit of a row changed meanwhile fails as a whole.
    QVERIFY(other.operators().setValue(rowOfOperator(other, QStringLiteral("Admin")), QStringLiteral("GZGW"),
                                       QStringLiteral("采编")));
    // The save is refused because the row changed since other read it.
    QVERIFY(!other.save());
    // GZGW keeps the value the first register saved.
    QCOMPARE(db::Query(database, QStringLiteral("SELECT GZGW FROM CZRYB WHERE Id = 1")).scalar().toString(),
             QStringLiteral("馆长"));
  }

  // The rights follow the current operator; with none, no right shows.
  void rightsFollowTheCurrentOperator_data() { testsupport::addEngineRows(); }
  void rightsFollowTheCurrentOperator() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // zz is inserted with a single right, so its rights list differs from Admin's 50.
    db::Query(database, QStringLiteral("INSERT INTO CZRYB (Id, Code, Name) VALUES (2, 'zz', '张')")).exec();
    db::Query(database, QStringLiteral("INSERT INTO CZRY_Fanction (RyId, FId, CZQX) VALUES (2, 7, 1)"))
        .exec();
    OperatorRegister operators(database);
    operators.open();
    // Admin is current at open.
    QCOMPARE(operators.rights().rowCount(), 50);
    operators.operators().setCurrentRow(rowOfOperator(operators, QStringLiteral("zz")));
    QCOMPARE(operators.rights().rowCount(), 1);
    QCOMPARE(operators.rights().value(0, QStringLiteral("FId")).toInt(), 7);
    // The first removal takes zz; the second takes Admin, current after it.
    operators.removeCurrent();
    operators.removeCurrent();
    QCOMPARE(operators.operators().rowCount(), 0);
    // -1 when no operator is current.
    QCOMPARE(operators.currentOperatorId(), -1);
    QCOMPARE(operators.rights().rowCount(), 0);
    // Saving deletes both operators and every right they had.
    QVERIFY(operators.save());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), 0);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction")), 0);
  }
};

QTEST_MAIN(TestOperatorRegister)
#include "tst_operatorregister.moc"
