#include <QTest>
#include <limits>

#include "platform/batch/RawResult.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using db::Query;

namespace {

void addPostgresRow(const char* name, const QString& statement, const QVariant& bound,
                    const QVariant& expected) {
  QTest::newRow(qPrintable(QStringLiteral("postgres:") + QLatin1String(name)))
      << statement << bound << expected;
}

// What only the network edition does: one row, on PostgreSQL.
void addPostgresOnlyRow() {
  QTest::addColumn<int>("unused");
  QTest::newRow("postgres") << 0;
}

}  // namespace

// What the network edition's statement layer does with values and rows: values go to the
// server and come back unchanged in every type the system uses, placeholders are only those
// outside quotes, and rows of a long read come as the server makes them.
class TestStatementValues : public QObject {
  Q_OBJECT

 private slots:
  void valuesComeBackUnchanged_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariant>("bound");
    QTest::addColumn<QVariant>("expected");
    const qlonglong largest = std::numeric_limits<qlonglong>::max();
    addPostgresRow("integer", QStringLiteral("SELECT CAST(? AS integer)"), -42, -42);
    addPostgresRow("integer from text", QStringLiteral("SELECT CAST(? AS integer)"), QStringLiteral("17"),
                   17);
    addPostgresRow("smallint", QStringLiteral("SELECT CAST(? AS smallint)"), -32768, -32768);
    addPostgresRow("bigint", QStringLiteral("SELECT CAST(? AS bigint)"), largest, largest);
    addPostgresRow("double", QStringLiteral("SELECT CAST(? AS double precision)"), 0.1 + 0.2, 0.1 + 0.2);
    addPostgresRow("double from whole", QStringLiteral("SELECT CAST(? AS double precision)"), 3, 3.0);
    addPostgresRow("boolean", QStringLiteral("SELECT CAST(? AS boolean)"), true, true);
    addPostgresRow("date", QStringLiteral("SELECT CAST(? AS date)"), QDate(2024, 2, 29), QDate(2024, 2, 29));
    addPostgresRow("early date", QStringLiteral("SELECT CAST(? AS date)"), QDate(1899, 12, 31),
                   QDate(1899, 12, 31));
    addPostgresRow("moment", QStringLiteral("SELECT CAST(? AS timestamp)"),
                   QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)),
                   QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
    addPostgresRow("text", QStringLiteral("SELECT CAST(? AS varchar(20))"), QStringLiteral("欧阳'\\\"x"),
                   QStringLiteral("欧阳'\\\"x"));
    addPostgresRow("case-free text", QStringLiteral("SELECT CAST(? AS citext)"), QStringLiteral("欧阳Ab"),
                   QStringLiteral("欧阳Ab"));
    addPostgresRow("empty text", QStringLiteral("SELECT CAST(? AS text) IS NULL"), QStringLiteral(""), false);
    addPostgresRow("null text", QStringLiteral("SELECT CAST(? AS text) IS NULL"), QString(), true);
    addPostgresRow("invalid day", QStringLiteral("SELECT CAST(? AS date) IS NULL"), QDate(), true);
    addPostgresRow("bytes", QStringLiteral("SELECT CAST(? AS bytea)"), QByteArray("a\0b\xff", 4),
                   QByteArray("a\0b\xff", 4));
    addPostgresRow("sum of whole numbers", QStringLiteral("SELECT sum(g) FROM generate_series(1, ?) g"),
                   100000, qlonglong(5000050000));
  }
  void valuesComeBackUnchanged() {
    QFETCH(QString, statement);
    QFETCH(QVariant, bound);
    QFETCH(QVariant, expected);
    LIBRARY_TEST_DATABASE(fixture);
    const QVariant value = Query(fixture.database(), statement).add(bound).scalar();
    QCOMPARE(value, expected);
  }

  // Every numeric reads as the server writes it; in low precision, as the nearest double.
  void numericsReadExactly_data() {
    QTest::addColumn<QString>("number");
    for (const char* number : {"0", "-12.50", "0.00000005", "10000", "123456789012345678.000123", "-0.1",
                               "99999999.99990000", "NaN"})
      QTest::newRow((QByteArray("postgres:") + number).constData()) << QString::fromLatin1(number);
  }
  void numericsReadExactly() {
    QFETCH(QString, number);
    LIBRARY_TEST_DATABASE(fixture);
    Query query(fixture.database(), QStringLiteral("SELECT CAST(CAST(? AS text) AS numeric) AS n"));
    query.raw().setNumericalPrecisionPolicy(QSql::HighPrecision);
    query.add(number).exec();
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), number);
    query.raw().finish();
    query.raw().setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    query.add(number).exec();
    QVERIFY(query.next());
    if (number == QLatin1String("NaN"))
      QVERIFY(qIsNaN(query.value(0).toDouble()));
    else
      QCOMPARE(query.value(0).toDouble(), number.toDouble());
  }

  // A whole number too large for its column is refused by the server, never cut to fit.
  void wholeNumberOutOfRangeIsRefused_data() { addPostgresOnlyRow(); }
  void wholeNumberOutOfRangeIsRefused() {
    LIBRARY_TEST_DATABASE(fixture);
    QVERIFY_THROWS_EXCEPTION(db::DbError,
                             Query(fixture.database(), QStringLiteral("SELECT CAST(? AS integer)"))
                                 .add(qlonglong(1) << 40)
                                 .scalar());
    QCOMPARE(Query(fixture.database(), QStringLiteral("SELECT 1")).scalar().toInt(), 1);
  }

  // A statement with more parameters than the client library can describe is refused before it
  // goes out, and the connection stays; one at the bound runs.
  void tooManyParametersRefusedConnectionKept_data() { addPostgresOnlyRow(); }
  void tooManyParametersRefusedConnectionKept() {
    LIBRARY_TEST_DATABASE(fixture);
    const auto countOf = [&fixture](int parameters) {
      Query query(
          fixture.database(),
          QStringLiteral("SELECT cardinality(ARRAY[%1])")
              .arg(QStringList(parameters, QStringLiteral("CAST(? AS integer)")).join(QLatin1Char(','))));
      for (int n = 0; n < parameters; ++n) query.add(1);
      return query.scalar().toInt();
    };
    QCOMPARE(countOf(7498), 7498);
    try {
      countOf(13000);
      QFAIL("the statement was sent");
    } catch (const db::DbError& error) {
      QVERIFY2(error.text().contains(QStringLiteral("13000个参数")), qPrintable(error.text()));
    }
    QCOMPARE(Query(fixture.database(), QStringLiteral("SELECT 1")).scalar().toInt(), 1);
  }

  // A question mark in quotes or after "--" is text, not a placeholder.
  void placeholdersAreOutsideQuotesOnly_data() { testsupport::addEngineRows(); }
  void placeholdersAreOutsideQuotesOnly() {
    LIBRARY_TEST_DATABASE(fixture);
    Query query(fixture.database(),
                QStringLiteral("SELECT '?' AS a, \"code\" AS b, :v AS c -- ?\nFROM Readers"));
    Query(fixture.database(), QStringLiteral("INSERT INTO Readers (Code) VALUES ('R?')")).exec();
    query.bind(QStringLiteral(":v"), QStringLiteral("x")).exec();
    QVERIFY(query.next());
    QCOMPARE(query.text(QStringLiteral("a")), QStringLiteral("?"));
    QCOMPARE(query.text(QStringLiteral("b")), QStringLiteral("R?"));
    QCOMPARE(query.text(QStringLiteral("c")), QStringLiteral("x"));
  }

  // A read gives the rows the server has made before one it fails on, then the failure: the
  // rows come as they are made, and a failure half-way never passes for the end of the rows.
  void rowsComeAsTheServerMakesThem_data() { addPostgresOnlyRow(); }
  void rowsComeAsTheServerMakesThem() {
    LIBRARY_TEST_DATABASE(fixture);
    const QString statement = QStringLiteral("SELECT 12 / (? - g) AS q FROM generate_series(1, 5) g");
    Query read(fixture.database(), statement);
    read.add(3).exec();
    platform::RawResult rows(read.raw());
    QVERIFY(rows.next());
    QCOMPARE(rows.cell(0).integer, 6);
    QVERIFY(rows.next());
    QCOMPARE(rows.cell(0).integer, 12);
    QVERIFY_THROWS_EXCEPTION(db::DbError, rows.next());
  }

  // Another statement sent while a read is under way gets its own answer, and the
  // read it cut off fails rather than pass for complete.
  void readCutOffFails_data() { addPostgresOnlyRow(); }
  void readCutOffFails() {
    LIBRARY_TEST_DATABASE(fixture);
    Query read(fixture.database(), QStringLiteral("SELECT g FROM generate_series(1, ?) g"));
    read.add(100000).exec();
    platform::RawResult rows(read.raw());
    QVERIFY(rows.next());
    QCOMPARE(rows.cell(0).integer, 1);
    QCOMPARE(
        Query(fixture.database(), QStringLiteral("SELECT CAST(? AS integer) + 1")).add(41).scalar().toInt(),
        42);
    QVERIFY_THROWS_EXCEPTION(db::DbError, rows.next());
  }
};

QTEST_GUILESS_MAIN(TestStatementValues)
#include "tst_statementvalues.moc"
