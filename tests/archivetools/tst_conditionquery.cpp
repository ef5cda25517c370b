/*
 * Exercises condition building and running against SQLite and Postgres. BuildCondition turns
 * bracketed titles into field names with an optional prefix. ConditionQuery::open joins the
 * caller's text before and after the condition, binds the caller's values and fills a BatchTable,
 * or refuses with lastError and a closed table. ConditionGrammar decides what a condition may
 * contain and rewrites it, and its limits (kMostJoins, kMostTerms, kLongestText,
 * kLongestCondition, kLargestCastSize) are probed at their edge and one step past it. The rest of
 * the file checks stopping a running read, names taken from the select list, and the function
 * lists each engine offers.
 */
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <tuple>

#include "archivetools/query/BuildCondition.h"
#include "archivetools/query/ConditionFunctions.h"
#include "archivetools/query/ConditionGrammar.h"
#include "archivetools/query/ConditionQuery.h"
#include "archivetools/query/SelectListNames.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "schema/SchemaDescription.h"
#include "support/TestDatabase.h"

using archivetools::BuildCondition;
using archivetools::ConditionGrammar;
using archivetools::ConditionQuery;
using archivetools::QueryItem;
using platform::BatchTable;

namespace {

// Field and title pairs that BuildCondition matches bracketed titles against; the third pairs TSJG
// with 图书价格.
const QList<QueryItem> bookItems{{QStringLiteral("Code"), QStringLiteral("图书编号")},
                                 {QStringLiteral("Name"), QStringLiteral("图书名称")},
                                 {QStringLiteral("TSJG"), QStringLiteral("图书价格")}};

int count(const db::Database& database, const QString& table) {
  return db::Query(database, QStringLiteral("SELECT count(*) FROM ") + table).scalar().toInt();
}

// Three books and one reader.
void fill(const db::Database& database) {
  // T2 has a negative price, so ABS, Trunc, between and negative literals each pick it alone. T3
  // has a Latin name, so Substr and Length have a single match.
  const QString book =
      QStringLiteral("INSERT INTO TSDA (Code, Name, TypeCode, TSJG, KCZL) VALUES (?, ?, ?, ?, ?)");
  db::Query(database, book).add("T1").add(QStringLiteral("中国史")).add("0001").add(12.5).add(2).exec();
  db::Query(database, book).add("T2").add(QStringLiteral("世界史")).add("0002").add(-3.25).add(1).exec();
  db::Query(database, book).add("T3").add(QStringLiteral("Algebra")).add("0001").add(40.0).add(5).exec();
  db::Query(database, QStringLiteral("INSERT INTO Readers (Code, Name) VALUES ('R1', '王')")).exec();
}

// Books whose texts hold what Qt or the old check took for parameters, and a date.
void fillMarks(const db::Database& database) {
  // T6 is given a null date so that IS NULL conditions have a row to find.
  const QString book =
      QStringLiteral("INSERT INTO TSDA (Code, Name, TypeCode, TSJG, KCZL, RKRQ) VALUES (?, ?, ?, ?, ?, ?)");
  db::Query(database, book)
      .add("T4")
      .add(QStringLiteral("Java:Core"))
      .add("0001")
      .add(8.0)
      .add(0)
      .add(QDate(2024, 3, 5))
      .exec();
  db::Query(database, book)
      .add("T5")
      .add(QStringLiteral("会议10:30纪要"))
      .add("0002")
      .add(1.0)
      .add(0)
      .add(QDate(2023, 1, 1))
      .exec();
  db::Query(database, book)
      .add("T6")
      .add(QStringLiteral("为什么?"))
      .add("0002")
      .add(2.0)
      .add(0)
      .add(QVariant())
      .exec();
}

// Reads the Code column in the table's row order, so comparisons also check the ORDER BY.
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
  // Each known title becomes a blank, the prefix, the field name and a blank. For example,
  // "[图书名称]='x'" with prefix "a." gives " a.Name ='x'". A title no item has, or one with an extra
  // blank inside the brackets, is left exactly as typed.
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
    // An empty prefix means the fields are written bare.
    ConditionQuery query(table, QString());
    const QString condition = BuildCondition(QStringLiteral("[图书名称] like '%史%'"), bookItems, {});
    // open places the condition between the before and after texts; when it refuses, lastError is
    // shown as the failure message.
    QVERIFY2(
        query.open(QStringLiteral("SELECT * FROM TSDA WHERE "), condition, QStringLiteral(" ORDER BY ID")),
        qPrintable(query.lastError()));
    // T1 and T2 have 史 in their names; T3 (Algebra) does not.
    QCOMPARE(codes(table), (QStringList{"T1", "T2"}));

    // The caller's own values are bound around the condition, under an alias.
    const QString priced = BuildCondition(QStringLiteral("[图书价格] > 0"), bookItems, QStringLiteral("a."));
    // The bound :code value 0001% keeps TypeCode 0001, which is T1 and T3, and both have a price
    // above 0. T2 fails on both counts.
    ConditionQuery aliased(table, QStringLiteral("a."));
    QVERIFY2(
        aliased.open(QStringLiteral("SELECT a.* FROM TSDA a WHERE a.TypeCode LIKE :code AND ("), priced,
                     QStringLiteral(") ORDER BY a.ID"), {{QStringLiteral("code"), QStringLiteral("0001%")}}),
        qPrintable(aliased.lastError()));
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
    ConditionQuery query(table, QString());
    // A value named name is bound even though the parameter case writes :name, so that case is
    // refused for the parameter itself rather than for a missing value.
    QVERIFY(!query.open(before, condition, after, {{QStringLiteral("name"), QStringLiteral("x")}}));
    QVERIFY(!query.lastError().isEmpty());
    // The table was opened beforehand; a refusal leaves it closed and empty.
    QVERIFY(!table.isOpen());
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(count(database, QStringLiteral("TSDA")), 3);
    QCOMPARE(count(database, QStringLiteral("Readers")), 1);
    // The stock totals 2 + 1 + 5 = 8 only if the update case set nothing.
    QCOMPARE(db::Query(database, QStringLiteral("SELECT sum(KCZL) FROM TSDA")).scalar().toInt(), 8);
    // The connection writes again, outside any transaction.
    QCOMPARE(database.transactionDepth(), 0);
    // A delete that takes effect right after the refusal shows that no read-only state is left on
    // the connection.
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
    ConditionQuery query(table, QString());
    QVERIFY2(
        query.open(QStringLiteral("SELECT * FROM TSDA WHERE "), condition, QStringLiteral(" ORDER BY ID")),
        qPrintable(query.lastError()));
    QCOMPARE(codes(table), found);
  }

  // What an operator could try through the condition: each refused before any statement runs,
  // nothing read from another table, nothing waited for.
  void attacksAreRefused_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("condition");
    const QStringList both{
        // as many columns as the list: the operators' codes and passwords as reader rows
        "Code = 'none' UNION SELECT Id, Code, Pass FROM CZRYB",
        "Code = 'none' union all select Id, Code, Pass from CZRYB",
        "Code IN (SELECT Code FROM CZRYB)",
        "EXISTS (SELECT 1 FROM CZRYB)",
        "(SELECT count(*) FROM CZRYB) > 0",
        "Code = 'R1' -- and Name = 'x'",
        "Code = 'R1' /* x */",
        "Code = 'R1'; SELECT * FROM CZRYB",
        "1=1; delete from Readers",
        "Code IN (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n)",
        "Pass = ''",             // a column of the table the statement does not give
        "CZRYB.Code = 'Admin'",  // another table
        "Readers.Code = 'R1'",   // the table by its name
        "\"Code\" = 'R1'",       // a quoted name
        "[书名] = 1",            // a title no item has
        "Code = ?",
        "Code = :code",
        "Code = $1",
        "generate_series(1, 1000000000) > 0",
        "length(printf('%.*c', 1000000000, 'x')) > 0",
        "length(randomblob(1000000000)) > 0",
        "length(zeroblob(1000000000)) > 0",
        "pg_sleep(10) IS NULL",
        "pg_terminate_backend(0)",
        "pg_read_file('PG_VERSION') <> ''",
        "current_setting('data_directory') <> ''",
        "nextval('x') > 0",
        "repeat(Name, 1000000000) <> ''",
        "Name LIKE 'x' ESCAPE '!'",
        "Code = E'R1'",
        "",
        "   ",
        "Code = 'R1' AND",
        "(Code = 'R1'",
        "CAST(Code AS regclass) IS NULL",
        "Code::regclass IS NULL",
    };
    for (const char* engine : {"sqlite", "postgres"})
      for (const QString& condition : both)
        QTest::addRow("%s:%s", engine, qPrintable(condition)) << QString::fromLatin1(engine) << condition;
  }
  // Readers is opened first so that the refusal can be seen closing it.
  void attacksAreRefused() {
    QFETCH(QString, condition);
    LIBRARY_TEST_DATABASE(fixture);
    fill(fixture.database());
    BatchTable table(fixture.database());
    table.open(QStringLiteral("SELECT ID, Code, Name FROM Readers"));
    ConditionQuery query(table, QString());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!query.open(QStringLiteral("SELECT ID, Code, Name FROM Readers WHERE "), condition,
                        QStringLiteral(" ORDER BY Code")));
    // Under five seconds shows that the sleeps and huge values were refused, not run.
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(query.lastError(), QStringLiteral("查询条件错误！"));
    // stopped stays false because no read was started and then stopped.
    QVERIFY(!query.stopped());
    QVERIFY(!table.isOpen());
    QCOMPARE(table.rowCount(), 0);
  }

  // What an operator writes to find books: each runs on both engines and lists exactly the
  // books expected.
  void legitimateConditionsList_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("found");
    const QList<QPair<QString, QStringList>> cases{
        {"[图书名称] like '%10:30%'", {"T5"}},
        {"[图书名称] = 'Java:Core'", {"T4"}},
        {"[图书名称] like '%?%'", {"T6"}},
        {"[图书名称] LIKE '%:C%' OR [图书名称] = 'x?y:z'", {"T4"}},
        {"iif([图书价格] > 10, 1, 0) = 1", {"T1", "T3"}},
        {"IIF(KCZL >= 2 AND TSJG < 20, 'y', 'n') = 'y'", {"T1"}},
        {"Round([图书价格]::numeric, 2) = 12.5", {"T1"}},
        {"round(cast(TSJG AS numeric(10,2)), 0) = 40", {"T3"}},
        {"case when KCZL > 4 then 'many' when KCZL > 1 then 'some' else 'few' end = 'some'", {"T1"}},
        {"CASE KCZL WHEN 5 THEN 1 ELSE 0 END = 1", {"T3"}},
        {"[图书编号] not in ('T1', 'T2', 'T4', 'T5', 'T6')", {"T3"}},
        {"KCZL NOT BETWEEN 1 AND 4 AND Code < 'T4'", {"T3"}},
        {"[图书价格] between -5 and 10 and KCZL > 0", {"T2"}},
        {"[图书价格] < -1", {"T2"}},
        {"[图书价格] - -1 > 40", {"T3"}},
        {"[图书价格] > 1 and [图书价格] < 20 and KCZL <> 0", {"T1"}},
        {"Code || '-' || TypeCode = 'T3-0001'", {"T3"}},
        {"Code != 'T1' AND TypeCode = '0001' AND KCZL > 0", {"T3"}},
        {"NOT (KCZL > 0) AND RKRQ IS NOT NULL", {"T4", "T5"}},
        {"RKRQ >= DATE '2024-01-01'", {"T4"}},
        {"RKRQ < '2024-01-01'", {"T5"}},
        {"CAST(RKRQ AS date) = DATE '2024-03-05'", {"T4"}},
        {"RKRQ IS NULL AND KCZL = 0", {"T6"}},
        {"upper(Name) = 'ALGEBRA' or lower(Name) = 'java:core'", {"T3", "T4"}},
        {"length(trim(Name)) = 7 AND coalesce(ISBN, '') = ''", {"T3"}},
        {"nullif(KCZL, 0) IS NULL AND Code = 'T6'", {"T6"}},
        {"KCZL * 2 + 1 = 11 OR KCZL % 2 = 1 AND KCZL / 1 = 1", {"T2", "T3"}},
        {"Name = 'it''s' OR Code = 'T1'", {"T1"}},
        {"Name LIKE '%\\%' OR Code = 'T2'", {"T2"}},
        {"a.Name = '中国史'", {}},
        {"\n  Code = 'T1'\n", {"T1"}},
    };
    for (const char* engine : {"sqlite", "postgres"})
      for (const auto& [formula, found] : cases)
        QTest::addRow("%s:%s", engine, qPrintable(formula))
            << QString::fromLatin1(engine) << formula << found;
  }
  void legitimateConditionsList() {
    QFETCH(QString, formula);
    QFETCH(QStringList, found);
    LIBRARY_TEST_DATABASE(fixture);
    fill(fixture.database());
    // fillMarks adds T4 to T6 beside the three books from fill, for six in all.
    fillMarks(fixture.database());
    BatchTable table(fixture.database());
    ConditionQuery query(table, QString());
    const QString condition = BuildCondition(formula, bookItems, {});
    const bool opened =
        query.open(QStringLiteral("SELECT * FROM TSDA WHERE "), condition, QStringLiteral(" ORDER BY Code"));
    // The caller's statement names no table a, so a condition that writes the a. prefix has to be
    // refused.
    if (formula.startsWith(QStringLiteral("a."))) {
      // The prefix only where the caller's statement names its table so.
      QVERIFY(!opened);
      return;
    }
    QVERIFY2(opened, qPrintable(query.lastError()));
    QCOMPARE(codes(table), found);
  }

  // A chain of tests as long as a condition may be runs, as the operator wrote it; the time
  // limit holds only for the condition's own transaction.
  void longChainRunsAndTheTimeLimitStaysInside_data() { testsupport::addEngineRows(); }
  void longChainRunsAndTheTimeLimitStaysInside() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    fill(database);
    QStringList tests;
    // No book's code starts with X, so none of the 80 tests is true and only the final Code = 'T2'
    // finds a row. The first kMostJoins tests each carry a concatenation; the rest compare to zero
    // instead.
    for (int i = 0; i < 80; ++i) {
      const bool joined = i < ConditionGrammar::kMostJoins;
      tests.append(QStringLiteral("Code = 'X%1' AND KCZL + %1 - 1 * 2%2")
                       .arg(i)
                       .arg(joined ? QStringLiteral(" || '' <> ''") : QStringLiteral(" <> 0")));
    }
    tests.append(QStringLiteral("Code = 'T2'"));
    // The joined chain must stay within kLongestCondition, so that it tests the length the grammar
    // allows rather than a refusal.
    QVERIFY(tests.join(QStringLiteral(" OR ")).size() <= ConditionGrammar::kLongestCondition);
    BatchTable table(database);
    ConditionQuery query(table, QString());
    QVERIFY2(query.open(QStringLiteral("SELECT * FROM TSDA WHERE "), tests.join(QStringLiteral(" OR ")),
                        QStringLiteral(" ORDER BY ID")),
             qPrintable(query.lastError()));
    QCOMPARE(codes(table), QStringList{QStringLiteral("T2")});
    // statement_timeout reads 0 after the query, so the limit set for the condition's transaction
    // did not stay on the session.
    if (database.isPostgres())
      QCOMPARE(db::Query(database, QStringLiteral("SELECT current_setting('statement_timeout')"))
                   .scalar()
                   .toString(),
               QStringLiteral("0"));
  }

  // The caller's prefix may be written or left out: either way the field is its table's.
  void prefixOptional_data() { testsupport::addEngineRows(); }
  void prefixOptional() {
    LIBRARY_TEST_DATABASE(fixture);
    fill(fixture.database());
    BatchTable table(fixture.database());
    // With prefix a., a bare field is taken as the book table's, even though BookTypeDetail b also
    // has a Name.
    ConditionQuery query(table, QStringLiteral("a."));
    const QString before = QStringLiteral(
        "SELECT a.*, b.Name AS typeName FROM TSDA a LEFT JOIN BookTypeDetail b ON a.TypeId = b.Id WHERE ");
    // Name alone would be either table's on the engine; here it is the book's.
    QVERIFY2(query.open(before, QStringLiteral("Name = '世界史' OR a.Name = 'Algebra'"),
                        QStringLiteral(" ORDER BY a.Code")),
             qPrintable(query.lastError()));
    // 世界史 is T2's name and Algebra is T3's; one is written bare and the other prefixed.
    QCOMPARE(codes(table), (QStringList{"T2", "T3"}));
    // A field of the joined table b is refused, even though the statement names b.
    QVERIFY(!query.open(before, QStringLiteral("b.Name = 'x'"), QStringLiteral(" ORDER BY a.Code")));
    QCOMPARE(query.lastError(), QStringLiteral("查询条件错误！"));
  }

  // Beyond what a condition may cost: refused before any statement runs, at once, however
  // long the text.
  void costlyConditionsAreRefusedAtOnce_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("condition");
    QStringList ors;
    for (int i = 0; i < 10000; ++i) ors.append(QStringLiteral("Code = 'R%1'").arg(i));
    QStringList items(ConditionGrammar::kMostTerms, QStringLiteral("0"));
    const QString name = QStringLiteral(" || Name");
    const QList<QPair<const char*, QString>> cases{
        {"10,000 OR terms", ors.join(QStringLiteral(" OR "))},
        {"cast to 10,000,000 characters", "CAST(Name AS char(10000000)) LIKE '%x%'"},
        {"cast wider than any column", "Name::varchar(4001) = 'x'"},
        {"cast size as a fraction", "CAST(ID AS numeric(1e3)) = 1"},
        {"1 MB LIKE pattern", "Name LIKE '%" + QString(1 << 20, u'a') + "%'"},
        {"text of 201 characters", "Name = '" + QString(201, u'x') + "'"},
        {"201 characters with a doubled quote", "Name = '" + QString(200, u'x') + "'''"},
        {"4,001 characters", "Code = 'R1'" + QString(4001 - 11, u' ')},
        {"1,001 terms", "ID IN (" + items.join(u',') + ")"},
        {"21 concatenations", "Name" + name.repeated(ConditionGrammar::kMostJoins + 1) + " = ''"},
        {"LIKE pattern not a text", "Name LIKE Code"},
        {"LIKE pattern made of texts", "Name LIKE '%' || 'x'"},
        {"number of 41 characters", "ID = " + QString(41, u'1')},
        {"exponent of three digits", "ID < 1e100"},
        {"exponent of three digits, signed", "ID < 1E-100"},
    };
    for (const char* engine : {"sqlite", "postgres"})
      for (const auto& [label, condition] : cases)
        QTest::addRow("%s:%s", engine, label) << QString::fromLatin1(engine) << condition;
  }
  void costlyConditionsAreRefusedAtOnce() {
    QFETCH(QString, condition);
    LIBRARY_TEST_DATABASE(fixture);
    fill(fixture.database());
    BatchTable table(fixture.database());
    ConditionQuery query(table, QString());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!query.open(QStringLiteral("SELECT ID, Code, Name FROM Readers WHERE "), condition,
                        QStringLiteral(" ORDER BY Code")));
    // The two-second limit shows the refusal comes before anything runs, even for the 1 MB
    // pattern; the elapsed time is printed when the check fails.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(query.lastError(), QStringLiteral("查询条件错误！"));
    QVERIFY(!table.isOpen());
  }

  // At their bounds the same kinds of condition run and find their rows.
  void conditionsAtTheBoundsRun_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("found");
    // Three fewer zeros than kMostTerms, because ID and the Code comparison also appear in that
    // condition.
    const QStringList items(ConditionGrammar::kMostTerms - 3, QStringLiteral("0"));
    const QString name = QStringLiteral(" || Name");
    const QList<std::tuple<const char*, QString, QStringList>> cases{
        {"text of 200 characters", "Name = '" + QString(200, u'x') + "' OR Code = 'R1'", {"R1"}},
        {"pattern of 200 Chinese characters",
         "Name LIKE '" + QString(200, u'王') + "' OR Code = 'R1'",
         {"R1"}},
        {"4,000 characters", "Code = 'R1'" + QString(4000 - 11, u' '), {"R1"}},
        {"1,000 terms", "Code = 'R1' OR ID IN (" + items.join(u',') + ")", {"R1"}},
        {"cast to the widest column", "CAST(Name AS char(4000)) LIKE '王%'", {"R1"}},
        {"cast by :: to a varchar", "Name::varchar(4000) || Code = '王R1'", {"R1"}},
        {"20 concatenations", "Name" + name.repeated(ConditionGrammar::kMostJoins) + " LIKE '王王%'", {"R1"}},
        {"number of 40 characters", "ID > -1234567890123456789012345678901234567.89", {"R1"}},
        {"exponent of two digits", "ID < 1e99 AND ID > -1E+99", {"R1"}},
        {"chained casts", "ID::text::int::varchar(10)::int > 0", {"R1"}},
    };
    for (const char* engine : {"sqlite", "postgres"})
      for (const auto& [label, condition, found] : cases)
        QTest::addRow("%s:%s", engine, label) << QString::fromLatin1(engine) << condition << found;
  }
  void conditionsAtTheBoundsRun() {
    QFETCH(QString, condition);
    QFETCH(QStringList, found);
    LIBRARY_TEST_DATABASE(fixture);
    fill(fixture.database());
    BatchTable table(fixture.database());
    ConditionQuery query(table, QString());
    QVERIFY2(query.open(QStringLiteral("SELECT ID, Code, Name FROM Readers WHERE "), condition,
                        QStringLiteral(" ORDER BY Code")),
             qPrintable(query.lastError()));
    QCOMPARE(codes(table), found);
  }

  // A chain of casts is written as a nest, the innermost first.
  void castChainsAreWrittenInOrder_data() {
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("written");
    QTest::newRow("postgres") << int(db::Dialect::Postgres) << "ID::text::date = CAST(Code AS int)"
                              << "(CAST(CAST(ID AS text) AS date) = CAST(Code AS int))";
    QTest::newRow("sqlite") << int(db::Dialect::Sqlite) << "ID::text::date::timestamp::int = 1"
                            << "(CAST(datetime(date(CAST(ID AS text))) AS int) = 1)";
  }
  void castChainsAreWrittenInOrder() {
    QFETCH(int, dialect);
    QFETCH(QString, condition);
    QFETCH(QString, written);
    // The grammar is built for one dialect and knows only the columns ID and Code. rewrite gives
    // no value on refusal, which value_or turns into the text "refused" for the comparison.
    const ConditionGrammar grammar(db::Dialect(dialect), {QStringLiteral("ID"), QStringLiteral("Code")}, {});
    QCOMPARE(grammar.rewrite(condition).value_or(QStringLiteral("refused")), written);
  }

  // The longest chain of casts the grammar takes is read in a moment.
  void longestCastChainIsReadAtOnce() {
    const ConditionGrammar grammar(db::Dialect::Postgres, {QStringLiteral("ID")}, {});
    const QString cast = QStringLiteral("::int");
    // "ID" and " > 0" take 6 characters, and the rest of kLongestCondition is filled with as many
    // five-character "::int" steps as fit.
    const QString chain = QStringLiteral("ID") +
                          cast.repeated((ConditionGrammar::kLongestCondition - 6) / cast.size()) + " > 0";
    QVERIFY(chain.size() <= ConditionGrammar::kLongestCondition);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(grammar.rewrite(chain).has_value());
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
  }

  // No cast may name a size beyond the widest column, and the widest column may be cast to.
  void castSizesStopAtTheWidestColumn() {
    // Takes the widest column width across every table of the installed schema.
    int widest = 0;
    for (const schema::Table& table : schema::SchemaDescription::installed().tables)
      for (const schema::Column& column : table.columns) widest = std::max(widest, column.width);
    QCOMPARE(ConditionGrammar::kLargestCastSize, widest);
  }

  // The most costly condition the grammar takes, over long texts: 停止 ends its read within
  // a moment on either engine, wherever the engine is in a row.
  void costliestConditionStopsAtOnce_data() { testsupport::addEngineRows(); }
  void costliestConditionStopsAtOnce() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    {
      db::Transaction transaction(database);
      // Each of the 2,000 rows holds a summary of kLargestCastSize characters, so every
      // concatenation works on the longest text allowed.
      const QString summary(ConditionGrammar::kLargestCastSize, u'a');
      for (int i = 0; i < 2000; ++i)
        db::Query(database, QStringLiteral("INSERT INTO TSDA (Code, TSZY) VALUES (?, ?)"))
            .add(QString::number(i))
            .add(summary)
            .exec();
      transaction.commit();
    }
    // Each pattern has the engine try every place of the text against almost all of it.
    const QString pattern = "'%" + QString(ConditionGrammar::kLongestText - 3, u'a') + "b%'";
    QString condition =
        "TSZY" + QStringLiteral(" || TSZY").repeated(ConditionGrammar::kMostJoins) + " LIKE " + pattern;
    const QString more = " OR TSZY LIKE " + pattern;
    while (condition.size() + more.size() <= ConditionGrammar::kLongestCondition) condition += more;
    BatchTable table(database);
    ConditionQuery query(table, QString());
    qint64 stopping = -1;
    bool runningAtStop = false;
    // The read is started, left to run for 1.5 seconds, checked for whether it is still running,
    // then stopped and waited for; the stop alone is timed.
    const auto stopAfterAMoment = [&](db::BackgroundWork& read) {
      read.start();
      QThread::msleep(1500);
      runningAtStop = !read.isFinished();
      QElapsedTimer clock;
      clock.start();
      read.stop();
      read.wait();
      stopping = clock.elapsed();
    };
    // A stopped read makes open return false.
    QVERIFY(!query.open(QStringLiteral("SELECT * FROM TSDA WHERE "), condition,
                        QStringLiteral(" ORDER BY ID"), {}, stopAfterAMoment));
    // If the read had already finished, the stop time below would prove nothing.
    QVERIFY2(runningAtStop, "the read ended before the stop");
    QVERIFY2(query.stopped(), qPrintable(query.lastError()));
    qInfo("stopped after %lld ms", stopping);
    QVERIFY2(stopping < 10000, qPrintable(QString::number(stopping)));
  }

  // A column the select list names itself is written as what it stands for: usable in a
  // condition as any other column of the list, with or without the prefix.
  void namesOfTheSelectListAreUsable_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("found");
    // The select list names typeName after an expression over b, so a condition on typeName has to
    // be written as that expression.
    const QString joined = QStringLiteral(
        "SELECT a.*, '[' || b.Code || ']' || b.Name AS typeName FROM TSDA a LEFT JOIN BookTypeDetail b ON "
        "a.TypeId = b.Id WHERE ");
    const QString subSelect = QStringLiteral(
        "SELECT ID, Code, Name, (SELECT t.Name FROM ReaderType t WHERE t.ID = Readers.TypeId) AS TypeName, "
        "NULL AS Photo FROM Readers WHERE ");
    for (const char* engine : {"sqlite", "postgres"}) {
      const QString name = QString::fromLatin1(engine);
      QTest::addRow("%s:joined, prefixed", engine)
          << name << "a." << joined << " a.typeName  LIKE '%历史%'" << QStringList{"T1", "T2"};
      QTest::addRow("%s:joined, bare", engine)
          << name << "a." << joined << "typeName = '[K]世界历史' AND Code <> 'T1' OR TYPENAME IS NULL"
          << QStringList{"T2", "T3"};
      QTest::addRow("%s:sub-select", engine)
          << name << "" << subSelect << "TypeName = '学生'" << QStringList{"R1"};
      QTest::addRow("%s:constant", engine) << name << "" << subSelect << "Photo IS NULL" << QStringList{"R1"};
    }
  }
  void namesOfTheSelectListAreUsable() {
    QFETCH(QString, prefix);
    QFETCH(QString, before);
    QFETCH(QString, condition);
    QFETCH(QStringList, found);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    fill(database);
    // One reader type and one book type are added, then linked: the reader to 学生, and books T1 and
    // T2 to 世界历史.
    db::Query(database, QStringLiteral("INSERT INTO ReaderType (Name) VALUES ('学生')")).exec();
    db::Query(
        database,
        QStringLiteral("UPDATE Readers SET TypeId = (SELECT MAX(ID) FROM ReaderType WHERE Name = '学生')"))
        .exec();
    db::Query(
        database,
        QStringLiteral("INSERT INTO BookTypeDetail (LvCode, Code, Name) VALUES ('0002', 'K', '世界历史')"))
        .exec();
    db::Query(database,
              QStringLiteral(
                  "UPDATE TSDA SET TypeId = (SELECT MAX(Id) FROM BookTypeDetail WHERE Name = '世界历史') "
                  "WHERE "
                  "Code IN ('T1', 'T2')"))
        .exec();
    BatchTable table(database);
    ConditionQuery query(table, prefix);
    QVERIFY2(query.open(before, condition, QStringLiteral(" ORDER BY Code")), qPrintable(query.lastError()));
    QCOMPARE(codes(table), found);
  }

  void selectListNamesItsExpressions_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expression");
    const QString joined = QStringLiteral(
        "SELECT a.*, '[' || b.Code || ']' || b.Name AS typeName FROM TSDA a LEFT JOIN BookTypeDetail b ON "
        "a.TypeId = b.Id WHERE a.TypeCode LIKE :code AND (");
    // Names are found in lower case. A name given by AS maps to its expression, and a column of
    // the table's own maps to nothing, so value() returns an empty string.
    QTest::newRow("joined") << joined << "typename"
                            << "'[' || b.Code || ']' || b.Name";
    QTest::newRow("joined: the table's own") << joined << "name"
                                             << "";
    const QString subSelect = QStringLiteral(
        "select ID, Name, (SELECT t.Name FROM ReaderType t WHERE t.ID = Readers.TypeId) as TypeName, "
        "NULL AS Photo from Readers where ");
    QTest::newRow("sub-select") << subSelect << "typename"
                                << "(SELECT t.Name FROM ReaderType t WHERE t.ID = Readers.TypeId)";
    QTest::newRow("constant") << subSelect << "photo"
                              << "NULL";
    QTest::newRow("bare column") << subSelect << "name"
                                 << "";
    const QString qualified = QStringLiteral("SELECT a.*, b.Code AS DZCode, b.Name FROM TSJYJL a, Readers b");
    // A qualified column maps to the column with its qualifier, whether it is renamed by AS or
    // keeps its name.
    QTest::newRow("renamed") << qualified << "dzcode"
                             << "b.Code";
    QTest::newRow("qualified") << qualified << "name"
                               << "b.Name";
    // Text inside quotes is not read as part of the list: only w is named, and z inside the quoted
    // text is not.
    const QString quoted = QStringLiteral("SELECT 'x, y AS z FROM' AS w, \"from\" FROM t");
    QTest::newRow("quoted text") << quoted << "w"
                                 << "'x, y AS z FROM'";
    QTest::newRow("inside the quotes") << quoted << "z"
                                       << "";
    QTest::newRow("star") << "SELECT * FROM TSDA WHERE "
                          << "id"
                          << "";
  }
  void selectListNamesItsExpressions() {
    QFETCH(QString, statement);
    QFETCH(QString, name);
    QFETCH(QString, expression);
    QCOMPARE(archivetools::selectListExpressions(statement).value(name), expression);
  }

  void functionListsPerEngine() {
    const QList<archivetools::ConditionFunction> sqlite =
        archivetools::conditionFunctions(db::Dialect::Sqlite);
    const QList<archivetools::ConditionFunction> postgres =
        archivetools::conditionFunctions(db::Dialect::Postgres);
    // SQLite offers 8 functions starting with ABS and Round(N,L); Postgres offers 5 ending with
    // the Case template. The 43 characters of that template include its runs of blanks, where an
    // operator fills in the parts.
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
