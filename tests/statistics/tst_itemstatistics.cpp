#include <QTest>

#include "LoanFixture.h"
#include "platform/db/Query.h"
#include "statistics/frame/StatisticsRows.h"
#include "statistics/items/HoldingsByLocation.h"
#include "statistics/items/LoanRanking.h"
#include "statistics/items/OverdueStatistics.h"
#include "support/TestDatabase.h"

using statistics::RowSet;

namespace {

void addKindRows() {
  QTest::addColumn<bool>("periodical");
  for (const char* engine : {"sqlite", "postgres"}) {
    QTest::addRow("%s:book", engine) << false;
    QTest::addRow("%s:periodical", engine) << true;
  }
}

const loanfixture::ItemTables& tablesOf(bool periodical) {
  return periodical ? loanfixture::periodicals() : loanfixture::books();
}

const statistics::ItemStatisticsKind& kindOf(bool periodical) {
  return periodical ? statistics::periodicalStatistics() : statistics::bookStatistics();
}

// Field names as the engine gives them: PostgreSQL in lower case.
QVariant value(const RowSet& rows, int row, const QString& name) {
  for (int at = 0; at < rows.fieldCount(); ++at)
    if (rows.fields()[at].compare(name, Qt::CaseInsensitive) == 0) return rows.value(row, at);
  return QStringLiteral("<no field %1>").arg(name);
}

// Empty for a null.
QString field(const RowSet& rows, int row, const QString& name) {
  const QVariant shown = value(rows, row, name);
  return shown.isNull() ? QString() : shown.toString();
}

QStringList column(const RowSet& rows, const QString& name) {
  QStringList values;
  for (int row = 0; row < rows.rowCount(); ++row) values.append(field(rows, row, name));
  return values;
}

void addItem(const db::Database& database, const QString& table, const QVariantList& values) {
  db::Query query(database, QStringLiteral("INSERT INTO %1 (Code, BarCode, Name, CFWZ, STATE, KCZL, JYCS) "
                                           "VALUES (?, ?, '名', ?, ?, ?, ?)")
                                .arg(table));
  for (const QVariant& value : values) query.add(value);
  query.exec();
}

QVariant none() {
  return QVariant(QMetaType(QMetaType::Int));
}

QVariant noText() {
  return QVariant(QMetaType(QMetaType::QString));
}

}  // namespace

class TestItemStatistics : public QObject {
  Q_OBJECT

 private slots:
  // One row per item with loans lent or renewed and due on the day or before, with their
  // number; an item without a class is listed (first) as well. Returned, lost and found loans
  // and loans due later count nowhere.
  void overdueItems_data() { addKindRows(); }
  void overdueItems() {
    QFETCH(bool, periodical);
    LIBRARY_TEST_DATABASE(fixture);
    loanfixture::addOverdueLoans(fixture.database(), tablesOf(periodical));
    RowSet rows;
    QVERIFY(statistics::readOverdueItems(fixture.database(), kindOf(periodical), loanfixture::day(), rows));
    QCOMPARE(column(rows, QStringLiteral("BarCode")), (QStringList{"B3", "B2", "B1"}));
    QCOMPARE(column(rows, QStringLiteral("JCSL")), (QStringList{"1", "1", "2"}));
    QCOMPARE(field(rows, 2, QStringLiteral("typeName")), QStringLiteral("[02]历史"));
    QCOMPARE(field(rows, 0, QStringLiteral("typeName")), QString());
    if (periodical) QCOMPARE(field(rows, 2, QStringLiteral("QKND")), QStringLiteral("2024"));

    // A day later the loan due then counts too; a day earlier the one due on the day does not.
    QVERIFY(statistics::readOverdueItems(fixture.database(), kindOf(periodical),
                                         loanfixture::day().addDays(1), rows));
    QCOMPARE(column(rows, QStringLiteral("BarCode")), (QStringList{"B3", "B2", "B4", "B1"}));
    QCOMPARE(column(rows, QStringLiteral("JCSL")), (QStringList{"1", "1", "1", "3"}));
    QVERIFY(statistics::readOverdueItems(fixture.database(), kindOf(periodical),
                                         loanfixture::day().addDays(-1), rows));
    QCOMPARE(column(rows, QStringLiteral("JCSL")), (QStringList{"1", "1", "1"}));
  }

  // The loans of one item are those counted, the latest due first, each with its item and its
  // reader; a loan whose reader is no longer on file is listed with the reader's fields empty.
  void overdueLoansOfAnItem_data() { addKindRows(); }
  void overdueLoansOfAnItem() {
    QFETCH(bool, periodical);
    LIBRARY_TEST_DATABASE(fixture);
    loanfixture::addOverdueLoans(fixture.database(), tablesOf(periodical));
    RowSet items;
    QVERIFY(statistics::readOverdueItems(fixture.database(), kindOf(periodical), loanfixture::day(), items));
    RowSet loans;
    statistics::readOverdueLoans(fixture.database(), kindOf(periodical), loanfixture::day(),
                                 items.value(2, 0), loans);
    QCOMPARE(loans.rowCount(), 2);
    QCOMPARE(db::dateFromValue(value(loans, 0, QStringLiteral("YHRQ"))), loanfixture::day());
    QCOMPARE(db::dateFromValue(value(loans, 1, QStringLiteral("YHRQ"))), loanfixture::day().addDays(-10));
    QCOMPARE(field(loans, 0, QStringLiteral("DzName")), QString());
    QCOMPARE(field(loans, 0, QStringLiteral("MobileTelNo")), QString());
    QCOMPARE(field(loans, 0, QStringLiteral("STATE")), QStringLiteral("1"));
    QCOMPARE(field(loans, 1, QStringLiteral("DzName")), QStringLiteral("张三"));
    QCOMPARE(field(loans, 1, QStringLiteral("MobileTelNo")), QStringLiteral("13900000001"));
    const QString prefix = periodical ? QStringLiteral("QK") : QStringLiteral("Ts");
    for (int row = 0; row < 2; ++row) {
      QCOMPARE(field(loans, row, prefix + QStringLiteral("BarCode")), QStringLiteral("B1"));
      QCOMPARE(field(loans, row, prefix + QStringLiteral("Name")), QStringLiteral("名B1"));
    }
    if (periodical) QCOMPARE(field(loans, 0, QStringLiteral("QKQH")), QStringLiteral("3"));
  }

  // Every item, the most lent first; of items lent as often, the one entered last first; an
  // item whose count was never set shows 0 after those lent 0 times. Shown, the rows are
  // numbered 1..n down the list, equal counts getting numbers of their own.
  void ranking_data() { addKindRows(); }
  void ranking() {
    QFETCH(bool, periodical);
    LIBRARY_TEST_DATABASE(fixture);
    const QString table = tablesOf(periodical).archive;
    const QList<std::pair<const char*, QVariant>> items{{"A", 5}, {"B", 3},      {"C", 5},
                                                        {"D", 0}, {"E", none()}, {"F", 0}};
    for (const auto& [code, timesLent] : items)
      addItem(fixture.database(), table, {code, code, noText(), 0, 1, timesLent});
    RowSet read;
    QVERIFY(statistics::readLoanRanking(fixture.database(), kindOf(periodical), read));
    QCOMPARE(column(read, QStringLiteral("Code")), (QStringList{"C", "A", "B", "F", "D", "E"}));
    QCOMPARE(column(read, QStringLiteral("JYCS")), (QStringList{"5", "5", "3", "0", "0", "0"}));
    QVERIFY(read.fields().contains(periodical ? QStringLiteral("ISSN") : QStringLiteral("ISBN"),
                                   Qt::CaseInsensitive));

    statistics::StatisticsRows shown;
    shown.setRowNumberField(QStringLiteral("XH"));
    shown.show(std::move(read));
    for (int row = 0; row < shown.rowCount(); ++row)
      QCOMPARE(shown.value(row, QStringLiteral("XH")).toInt(), row + 1);

    // Stopped midway, nothing stands.
    QVERIFY(!statistics::readLoanRanking(fixture.database(), kindOf(periodical), read,
                                         [](int) { return false; }));
    QCOMPARE(read.rowCount(), 0);
  }

  // One row per location as the items name it: a location whose name contains another's is a
  // location of its own; names differing in letter case alone are one; no location and an empty
  // one are one row with an empty location. Only items whose state is below 2 count; a location
  // none of whose items says how many copies it holds shows no copies.
  void holdingsByLocation_data() { addKindRows(); }
  void holdingsByLocation() {
    QFETCH(bool, periodical);
    LIBRARY_TEST_DATABASE(fixture);
    const QString table = tablesOf(periodical).archive;
    const QList<QVariantList> items{{"1", "1", "三楼", 0, 2, 0},      {"2", "2", "三楼书库", 0, 3, 0},
                                    {"3", "3", "三楼", 1, 1, 0},      {"4", "4", "三楼", 2, 5, 0},
                                    {"5", "5", "三楼", none(), 7, 0}, {"6", "6", noText(), 0, 1, 0},
                                    {"7", "7", "", 0, 2, 0},          {"8", "8", "A区", 0, 4, 0},
                                    {"9", "9", "a区", 0, 1, 0},       {"10", "10", "二楼", 0, none(), 0}};
    for (const QVariantList& item : items) addItem(fixture.database(), table, item);
    RowSet rows;
    QVERIFY(statistics::readHoldingsByLocation(fixture.database(), kindOf(periodical), rows));
    QStringList locations = column(rows, QStringLiteral("CFWZ"));
    QCOMPARE(locations.size(), 5);
    QCOMPARE(locations[1].toLower(), QStringLiteral("a区"));
    locations[1] = QStringLiteral("a区");
    QCOMPARE(locations, (QStringList{"", "a区", "三楼", "三楼书库", "二楼"}));
    QCOMPARE(column(rows, QStringLiteral("gczl")), (QStringList{"2", "2", "2", "1", "1"}));
    QCOMPARE(column(rows, QStringLiteral("gcsl")), (QStringList{"3", "5", "3", "3", ""}));
  }
};

QTEST_GUILESS_MAIN(TestItemStatistics)
#include "tst_itemstatistics.moc"
