#include <QTest>

#include "archivetools/query/BuildCondition.h"
#include "archivetools/query/ConditionFunctions.h"
#include "archivetools/query/ConditionQuery.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using archivetools::BuildCondition;
using archivetools::ConditionQuery;
using archivetools::QueryItem;
using platform::BatchTable;

namespace {

const QList<QueryItem> bookItems{{QStringLiteral("Code"), QStringLiteral("图书编号")},
                                 {QStringLiteral("Name"), QStringLiteral("图书名称")},
                                 {QStringLiteral("TSJG"), QStringLiteral("图书价格")}};

int count(const db::Database& database, const QString& table) {
  return db::Query(database, QStringLiteral("SELECT count(*) FROM ") + table).scalar().toInt();
}

// Three books and one reader.
void fill(const db::Database& database) {
  const QString book =
      QStringLiteral("INSERT INTO TSDA (Code, Name, TypeCode, TSJG, KCZL) VALUES (?, ?, ?, ?, ?)");
  db::Query(database, book).add("T1").add(QStringLiteral("中国史")).add("0001").add(12.5).add(2).exec();
  db::Query(database, book).add("T2").add(QStringLiteral("世界史")).add("0002").add(-3.25).add(1).exec();
  db::Query(database, book).add("T3").add(QStringLiteral("Algebra")).add("0001").add(40.0).add(5).exec();
  db::Query(database, QStringLiteral("INSERT INTO Readers (Code, Name) VALUES ('R1', '王')")).exec();
}

QStringList codes(const BatchTable& table) {
  QStringList result;
  for (int row = 0; row < table.rowCount(); ++row)
    result << table.value(row, QStringLiteral("Code")).toString();
  return result;
}

}  // namespace

class TestConditionQuery : public QObject {
  Q_OBJECT

 private slots:
  void titlesBecomeFieldNames_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("condition");
    QTest::newRow("no prefix") << "[图书名称] like '%史%'"
                               << ""
                               << " Name  like '%史%'";
    QTest::newRow("alias") << "[图书名称]='x'"
                           << "a."
                           << " a.Name ='x'";
    QTest::newRow("twice") << "[图书价格]>1 and [图书价格]<9"
                           << ""
                           << " TSJG >1 and  TSJG <9";
    QTest::newRow("unknown title stays") << "[书名]=1"
                                         << ""
                                         << "[书名]=1";
    QTest::newRow("blanks stay") << "  "
                                 << ""
                                 << "  ";
    QTest::newRow("case matters") << "[图书名称 ]"
                                  << ""
                                  << "[图书名称 ]";
  }
  void titlesBecomeFieldNames() {
    QFETCH(QString, formula);
    QFETCH(QString, prefix);
    QFETCH(QString, condition);
    QCOMPARE(BuildCondition(formula, bookItems, prefix), condition);
  }

  void conditionNarrowsTheList_data() { testsupport::addEngineRows(); }
  void conditionNarrowsTheList() {
    LIBRARY_TEST_DATABASE(fixture);
    fill(fixture.database());
    BatchTable table(fixture.database());
    ConditionQuery query(table);
    const QString condition = BuildCondition(QStringLiteral("[图书名称] like '%史%'"), bookItems, {});
    QVERIFY2(
        query.open(QStringLiteral("SELECT * FROM TSDA WHERE "), condition, QStringLiteral(" ORDER BY ID")),
        qPrintable(query.lastError()));
    QCOMPARE(codes(table), (QStringList{"T1", "T2"}));

    // The caller's own values are bound around the condition, under an alias.
    const QString priced = BuildCondition(QStringLiteral("[图书价格] > 0"), bookItems, QStringLiteral("a."));
    QVERIFY2(
        query.open(QStringLiteral("SELECT a.* FROM TSDA a WHERE a.TypeCode LIKE :code AND ("), priced,
                   QStringLiteral(") ORDER BY a.ID"), {{QStringLiteral("code"), QStringLiteral("0001%")}}),
        qPrintable(query.lastError()));
    QCOMPARE(codes(table), (QStringList{"T1", "T3"}));
  }

  // Anything but one statement that reads is refused; the list is closed and no table changes.
  void refusedConditionsChangeNothing_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("after");
    const QString where = QStringLiteral("SELECT * FROM TSDA WHERE ");
    const QString bracketed = QStringLiteral("SELECT * FROM TSDA WHERE TypeCode LIKE '0%' AND (");
    for (const char* engine : {"sqlite", "postgres"}) {
      const QString name = QString::fromLatin1(engine);
      QTest::addRow("%s:closing parenthesis", engine) << name << bracketed << "1=1); delete from TSDA; --"
                                                      << ") ORDER BY ID";
      QTest::addRow("%s:second statement", engine) << name << where << "1=1; delete from Readers; --"
                                                   << "";
      QTest::addRow("%s:second statement before the order", engine)
          << name << where << "1=1; delete from Readers; --"
          << " ORDER BY ID";
      QTest::addRow("%s:commit first", engine) << name << where << "1=1; commit; delete from TSDA"
                                               << "";
      QTest::addRow("%s:update", engine) << name << where << "1=1; update TSDA set KCZL=0"
                                         << "";
      QTest::addRow("%s:blanks", engine) << name << where << "   "
                                         << "";
      QTest::addRow("%s:unknown title", engine) << name << where << "[书名] = 1"
                                                << "";
      QTest::addRow("%s:parameter", engine) << name << where << "Name = :name"
                                            << "";
      QTest::addRow("%s:positional parameter", engine) << name << where << "Name = ?"
                                                       << "";
    }
    // One statement that would still write (a sequence moves): the read-only transaction stops it.
    QTest::addRow("postgres:writing function")
        << "postgres" << where << "nextval(pg_get_serial_sequence('tsda', 'id')) > 0"
        << "";
  }
  void refusedConditionsChangeNothing() {
    QFETCH(QString, before);
    QFETCH(QString, condition);
    QFETCH(QString, after);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    fill(database);
    BatchTable table(database);
    table.open(QStringLiteral("SELECT * FROM TSDA"));
    ConditionQuery query(table);
    QVERIFY(!query.open(before, condition, after, {{QStringLiteral("name"), QStringLiteral("x")}}));
    QVERIFY(!query.lastError().isEmpty());
    QVERIFY(!table.isOpen());
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(count(database, QStringLiteral("TSDA")), 3);
    QCOMPARE(count(database, QStringLiteral("Readers")), 1);
    QCOMPARE(db::Query(database, QStringLiteral("SELECT sum(KCZL) FROM TSDA")).scalar().toInt(), 8);
    // The connection writes again, outside any transaction.
    QCOMPARE(database.transactionDepth(), 0);
    db::Query(database, QStringLiteral("DELETE FROM Readers")).exec();
    QCOMPARE(count(database, QStringLiteral("Readers")), 0);
  }

  // Every function the editor offers runs on its engine: each template filled in as an
  // operator would, true for exactly the books listed.
  void offeredFunctionsWork_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("found");
    const QHash<QString, QPair<QString, QStringList>> examples{
        {"ABS", {"ABS(TSJG) = 3.25", {"T2"}}},
        {"Round(N,L)", {"Round(TSJG,1) = 12.5", {"T1"}}},
        {"Round(N::numeric,L)", {"Round(TSJG::numeric,1) = 12.5", {"T1"}}},
        {"FLoor(N)", {"FLoor(TSJG) = 12", {"T1"}}},
        {"Trunc(N)", {"Trunc(TSJG) = -3", {"T2"}}},
        {"SubString(S,A,L)", {"SubString(Name,2,1) = 'l'", {"T3"}}},
        {"Substr(S,A,L)", {"Substr(Name,2,1) = 'l'", {"T3"}}},
        {"Substr(S,1,L)", {"Substr(Name,1,2) = '世界'", {"T2"}}},
        {"Substr(S,-L)", {"Substr(Name,-3) = 'bra'", {"T3"}}},
        {"Length(S)", {"Length(Name) = 7", {"T3"}}},
        {"iif(T,N1,N2)", {"iif(KCZL > 1, 1, 0) = 1", {"T1", "T3"}}},
        {"Case  when   then  when   then   else  end ",
         {"Case  when KCZL > 4 then 2 when KCZL > 1 then 1 else 0 end = 1", {"T1"}}},
    };
    for (db::Dialect dialect : {db::Dialect::Sqlite, db::Dialect::Postgres}) {
      const char* engine = dialect == db::Dialect::Sqlite ? "sqlite" : "postgres";
      for (const archivetools::ConditionFunction& function : archivetools::conditionFunctions(dialect)) {
        const auto example = examples.constFind(function.code);
        QVERIFY2(example != examples.cend(), qPrintable(QStringLiteral("no example for ") + function.code));
        QTest::addRow("%s:%s", engine, qPrintable(function.code))
            << QString::fromLatin1(engine) << function.code << example->first << example->second;
      }
    }
  }
  void offeredFunctionsWork() {
    QFETCH(QString, condition);
    QFETCH(QStringList, found);
    LIBRARY_TEST_DATABASE(fixture);
    fill(fixture.database());
    BatchTable table(fixture.database());
    ConditionQuery query(table);
    QVERIFY2(
        query.open(QStringLiteral("SELECT * FROM TSDA WHERE "), condition, QStringLiteral(" ORDER BY ID")),
        qPrintable(query.lastError()));
    QCOMPARE(codes(table), found);
  }

  void functionListsPerEngine() {
    const QList<archivetools::ConditionFunction> sqlite =
        archivetools::conditionFunctions(db::Dialect::Sqlite);
    const QList<archivetools::ConditionFunction> postgres =
        archivetools::conditionFunctions(db::Dialect::Postgres);
    QCOMPARE(sqlite.size(), 8);
    QCOMPARE(sqlite.at(0).code, QStringLiteral("ABS"));
    QCOMPARE(sqlite.at(1).code, QStringLiteral("Round(N,L)"));
    QCOMPARE(postgres.size(), 5);
    QCOMPARE(postgres.last().code, QStringLiteral("Case  when   then  when   then   else  end "));
    QCOMPARE(postgres.last().code.size(), 43);
    QCOMPARE(postgres.last().name, QStringLiteral("条件判断函数"));
  }
};

QTEST_GUILESS_MAIN(TestConditionQuery)
#include "tst_conditionquery.moc"
