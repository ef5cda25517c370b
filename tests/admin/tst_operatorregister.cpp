#include <QTest>

#include "admin/OperatorRegister.h"
#include "platform/db/Query.h"
#include "shell/LoginSession.h"
#include "support/TestDatabase.h"

using admin::OperatorRegister;

namespace {

int count(const db::Database& database, const QString& statement) {
  return db::Query(database, statement).scalar().toInt();
}

int lastDrawnId(const db::Database& database) {
  return db::Query(database, QStringLiteral("SELECT Endid FROM AutoId WHERE Name = 'CZRYB'"))
      .scalar()
      .toInt();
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
    operators.load();
    QCOMPARE(operators.operatorCount(), 1);
    QCOMPARE(operators.rightsOf(1).size(), 50);

    const int row = operators.append();
    const int id = operators.operatorAt(row).id;
    QCOMPARE(id, 2);
    QCOMPARE(lastDrawnId(database), 2);  // drawn at once
    QCOMPARE(operators.rightsOf(id).size(), 50);
    for (int index : operators.rightsOf(id)) QCOMPARE(operators.rightAt(index).granted, 0);
    QCOMPARE(operators.functionName(operators.rightAt(operators.rightsOf(id).first()).functionId),
             QStringLiteral("读者档案管理"));
    operators.setOperatorField(row, OperatorRegister::OperatorField::Code, QStringLiteral("zhao"));
    operators.setOperatorField(row, OperatorRegister::OperatorField::Name, QStringLiteral("赵一"));
    operators.setGranted(operators.rightsOf(id).at(44), true);  // 图书借阅管理
    QVERIFY(operators.hasPendingChanges());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), 1);

    QVERIFY(operators.save());
    QVERIFY(!operators.hasPendingChanges());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 2")), 50);
    QCOMPARE(
        count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 2 AND CZQX = 1")), 1);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 2 AND FId = 45 "
                                            "AND CZQX = 1")),
             1);

    // Saved without a password: logs in with an empty field.
    shell::ProgramValues values;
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
    operators.load();
    operators.remove(operators.append());
    QVERIFY(!operators.hasPendingChanges());
    QVERIFY(operators.save());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), 1);
    QCOMPARE(operators.operatorAt(operators.append()).id, 3);
  }

  void failedSaveKeepsEverythingPending_data() { testsupport::addEngineRows(); }
  void failedSaveKeepsEverythingPending() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    OperatorRegister operators(database);
    operators.load();
    const int first = operators.append();
    operators.setOperatorField(first, OperatorRegister::OperatorField::Code, QStringLiteral("a1"));
    const int second = operators.append();
    operators.setOperatorField(second, OperatorRegister::OperatorField::Code, QString(21, QLatin1Char('x')));
    operators.setGranted(operators.rightsOf(1).first(), false);

    QString error;
    QVERIFY(!operators.save(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(operators.hasPendingChanges());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), 1);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE CZQX = 0")), 0);
    QCOMPARE(database.transactionDepth(), 0);

    operators.setOperatorField(second, OperatorRegister::OperatorField::Code, QStringLiteral("a2"));
    QVERIFY(operators.save());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), 3);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction")), 150);
    QCOMPARE(
        count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 1 AND CZQX = 0")), 1);
  }

  void removalAndEditsAreWrittenTogether_data() { testsupport::addEngineRows(); }
  void removalAndEditsAreWrittenTogether() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    OperatorRegister operators(database);
    operators.load();
    operators.setOperatorField(operators.append(), OperatorRegister::OperatorField::Code,
                               QStringLiteral("b"));
    QVERIFY(operators.save());

    OperatorRegister other(database);  // a second window on another workstation
    other.load();
    operators.remove(1);  // "b" sorts after "Admin"
    operators.setOperatorField(0, OperatorRegister::OperatorField::Post, QStringLiteral("馆长"));
    QVERIFY(operators.save());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), 1);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction")), 50);

    // The other window's edit of a row changed meanwhile fails as a whole.
    other.setOperatorField(0, OperatorRegister::OperatorField::Post, QStringLiteral("采编"));
    QVERIFY(!other.save());
    QCOMPARE(db::Query(database, QStringLiteral("SELECT GZGW FROM CZRYB WHERE Id = 1")).scalar().toString(),
             QStringLiteral("馆长"));
  }
};

QTEST_MAIN(TestOperatorRegister)
#include "tst_operatorregister.moc"
