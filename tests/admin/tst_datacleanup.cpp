#include <QTest>

#include "admin/cleanup/DataCleanup.h"
#include "common/Counters.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using admin::DataCleanup;

namespace {

const QDate kCutoff(2024, 3, 1);
const QDate kToday(2024, 3, 5);

QVariant noDate() {
  return QVariant(QMetaType(QMetaType::QDate));
}

void insert(const db::Database& database, const QString& table, const QVariantHash& values) {
  QStringList columns;
  QStringList placeholders;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    columns << it.key();
    placeholders << QLatin1Char(':') + it.key();
  }
  db::Query query(database,
                  QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columns.join(QLatin1Char(',')), placeholders.join(QLatin1Char(','))));
  for (auto it = values.cbegin(); it != values.cend(); ++it)
    query.bind(QLatin1Char(':') + it.key(), it.value());
  query.exec();
}

QList<int> ids(const db::Database& database, const QString& table,
               const QString& idColumn = QStringLiteral("Id")) {
  QList<int> found;
  db::Query query(database, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(idColumn, table));
  query.exec();
  while (query.next()) found << query.value(0).toInt();
  return found;
}

int count(const db::Database& database, const QString& table) {
  return db::Query(database, QStringLiteral("SELECT count(*) FROM ") + table).scalar().toInt();
}

struct Dated {
  QString table;
  QString dateColumn;
  QString stateColumn;  // empty: none
};

// The history tables, with a date and a state column where rows have one.
const QList<Dated> kCardLogsAndDocuments{
    {"JYZGS", "GSRQ", {}},     {"JYZYQ", "BLRQ", {}},     {"JYZBZ", "BLRQ", {}},
    {"JYZZT", "ZTRQ", {}},     {"JYZZX", "BLRQ", {}},     {"TSDG", "DGRQ", "STATE"},
    {"TSRK", "RKRQ", "STATE"}, {"TSZX", "ZXRQ", "STATE"}, {"QKDG", "DGRQ", "STATE"},
    {"QKRK", "RKRQ", "STATE"}, {"QKZX", "ZXRQ", "STATE"}};
const QList<Dated> kLoans{{"TSJYJL", "GHRQ", "STATE"}, {"QKJYJL", "GHRQ", "STATE"}};
const QList<Dated> kReservations{{"TSYYJL", "YYRQ", "State"}, {"QKYYJL", "YYRQ", "State"}};

// Loans returned, reservations done, documents unposted.
int stateOf(const QString& table) {
  if (table.endsWith("JYJL")) return 2;
  if (table.endsWith("YYJL")) return 1;
  return 0;
}

// In every history table: row 1 dated the day before the cut-off, row 2 on it, row 3 without a
// date. Documents are all unposted (state 0); loans 1 to 3 returned, 4 still out since 2020
// and 5 renewed; reservations 1 to 3 done, 4 open since 2020, 5 without a state since 2020. Binding vouchers:
// 1 posted before the cut-off, 2 unposted from 2020, 3 posted without a date; each with one issue.
void addHistory(const db::Database& database) {
  const QVariantList dates{QDate(2024, 2, 29), kCutoff, noDate()};
  for (const QList<Dated>& group : {kCardLogsAndDocuments, kLoans, kReservations})
    for (const Dated& t : group)
      for (int id = 1; id <= 3; ++id) {
        QVariantHash row{{"Id", id}, {t.dateColumn, dates.at(id - 1)}};
        if (!t.stateColumn.isEmpty()) row.insert(t.stateColumn, stateOf(t.table));
        insert(database, t.table, row);
      }
  for (const Dated& t : kLoans) {
    insert(database, t.table, {{"Id", 4}, {"JYRQ", QDate(2020, 1, 1)}, {"GHRQ", noDate()}, {"STATE", 0}});
    insert(database, t.table, {{"Id", 5}, {"JYRQ", QDate(2020, 1, 1)}, {"GHRQ", noDate()}, {"STATE", 1}});
  }
  for (const Dated& t : kReservations) {
    insert(database, t.table, {{"Id", 4}, {"YYRQ", QDate(2020, 1, 1)}, {"State", 0}});
    insert(database, t.table, {{"Id", 5}, {"YYRQ", QDate(2020, 1, 1)}});
  }
  const QVariantList bindingDates{QDate(2024, 2, 29), QDate(2020, 1, 1), noDate()};
  for (int id = 1; id <= 3; ++id) {
    insert(database, "GKHD", {{"Id", id}, {"RKRQ", bindingDates.at(id - 1)}, {"STATE", id == 2 ? 0 : 1}});
    insert(database, "GKHDMX", {{"Id", id}, {"DJID", id}, {"Qkid", 10 + id}});
  }
}

// Every history table's ids, by table.
QHash<QString, QList<int>> history(const db::Database& database, const QString& renamed = {}) {
  QHash<QString, QList<int>> all;
  for (const QList<Dated>& group : {kCardLogsAndDocuments, kLoans, kReservations})
    for (const Dated& t : group)
      all.insert(t.table, ids(database, t.table == renamed ? t.table + "_gone" : t.table));
  all.insert("GKHD", ids(database, "GKHD"));
  all.insert("GKHDMX", ids(database, "GKHDMX", "DJID"));
  return all;
}

}  // namespace

class TestDataCleanup : public QObject {
  Q_OBJECT

 private slots:
  // Records dated before the cut-off go, a record without a date counting as made today. Loans
  // still out and open reservations stay whatever their age, as does an unposted binding voucher
  // with its issues; an unposted order goes with the others.
  void historyBeforeTheCutoff_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QDate>("cutoff");
    QTest::addColumn<QList<int>>("dated");         // documents and card logs left
    QTest::addColumn<QList<int>>("loans");         // loans left
    QTest::addColumn<QList<int>>("reservations");  // reservations left
    QTest::addColumn<QList<int>>("bindings");      // binding vouchers (and their issues) left
    for (const char* engine : {"sqlite", "postgres"}) {
      const QString e = QString::fromLatin1(engine);
      QTest::addRow("%s:cutoffBeforeToday", engine)
          << e << kCutoff << QList<int>{2, 3} << QList<int>{2, 3, 4, 5} << QList<int>{2, 3, 4}
          << QList<int>{2, 3};
      QTest::addRow("%s:cutoffAfterToday", engine)
          << e << kToday.addDays(5) << QList<int>{} << QList<int>{4, 5} << QList<int>{4} << QList<int>{2};
    }
  }
  void historyBeforeTheCutoff() {
    QFETCH(QDate, cutoff);
    QFETCH(QList<int>, dated);
    QFETCH(QList<int>, loans);
    QFETCH(QList<int>, reservations);
    QFETCH(QList<int>, bindings);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addHistory(database);
    QList<int> steps;
    QVERIFY(DataCleanup::clearHistory(database, cutoff, kToday, [&steps](int done) { steps << done; }));
    QCOMPARE(steps.size(), DataCleanup::historySteps());
    QCOMPARE(steps.last(), 17);
    const QHash<QString, QList<int>> left = history(database);
    for (const Dated& t : kCardLogsAndDocuments) QCOMPARE(left.value(t.table), dated);
    for (const Dated& t : kLoans) QCOMPARE(left.value(t.table), loans);
    for (const Dated& t : kReservations) QCOMPARE(left.value(t.table), reservations);
    QCOMPARE(left.value("GKHD"), bindings);
    QCOMPARE(left.value("GKHDMX"), bindings);
  }

  // A statement failing half-way (a table gone) leaves every table as it was; so does a cut-off
  // that is no date.
  void failureDeletesNothing_data() { testsupport::addEngineRows(); }
  void failureDeletesNothing() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addHistory(database);
    const QHash<QString, QList<int>> before = history(database);
    QVERIFY(!DataCleanup::clearHistory(database, QDate(), kToday));
    QCOMPARE(history(database), before);

    database.execute("ALTER TABLE QKRK RENAME TO QKRK_gone");
    QVERIFY_THROWS_EXCEPTION(db::DbError, DataCleanup::clearHistory(database, kCutoff, kToday));
    QCOMPARE(history(database, "QKRK"), before);
    QCOMPARE(database.transactionDepth(), 0);
  }

  // Readers, items, locations and every business record go; the reference lists, the other
  // parameters and the counters stay, so the day's document numbers go on.
  void demonstrationData_data() { testsupport::addEngineRows(); }
  void demonstrationData() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addHistory(database);
    insert(database, "BookCase", {{"Name", "A库"}});
    insert(database, "Readers", {{"Code", "R1"}, {"BarCode", "B1"}, {"TypeId", 1}});
    insert(database, "TSDA", {{"Code", "T1"}, {"BarCode", "TB1"}});
    insert(database, "QKDA", {{"Code", "Q1"}, {"BarCode", "QB1"}});
    insert(database, "CBSLB", {{"ISBN", "7-301"}, {"Name", "北京大学出版社"}});
    QCOMPARE(common::NextDocumentNumber(database, "TSDG", kToday), QStringLiteral("202403050001"));
    const int codes = count(database, "DMDZB");
    const int categories = count(database, "ReaderType");

    QList<int> steps;
    DataCleanup::clearDemonstrationData(database, [&steps](int done) { steps << done; });
    QCOMPARE(steps.size(), DataCleanup::demonstrationSteps());
    for (const char* table : {"BookCase", "Readers", "JYZGS",  "JYZYQ",  "JYZBZ",  "JYZZT", "JYZZX",
                              "TSDA",     "TSDG",    "TSRK",   "TSZX",   "QKDA",   "QKDG",  "QKRK",
                              "QKZX",     "TSJYJL",  "TSYYJL", "QKJYJL", "QKYYJL", "GKHD",  "GKHDMX"})
      QVERIFY2(count(database, table) == 0, table);
    QCOMPARE(db::Query(database, "SELECT CSSZ FROM XTCS WHERE CSBH = 5").scalar().toString(),
             QStringLiteral("0"));
    QCOMPARE(db::Query(database, "SELECT CSSZ FROM XTCS WHERE CSBH = 2").scalar().toString(),
             QStringLiteral("0.1"));
    QCOMPARE(count(database, "CBSLB"), 1);
    QCOMPARE(count(database, "DMDZB"), codes);
    QCOMPARE(count(database, "ReaderType"), categories);
    QCOMPARE(common::NextDocumentNumber(database, "TSDG", kToday), QStringLiteral("202403050002"));
  }
};

QTEST_GUILESS_MAIN(TestDataCleanup)
#include "tst_datacleanup.moc"
