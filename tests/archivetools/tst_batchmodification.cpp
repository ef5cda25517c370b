/*
 * Exercises BatchModification directly on a batch table, without widgets. Each data row names an
 * item by its display label, a mode and a content, and gives the texts the field must show
 * afterwards, or none when the run must fail. A run changes every shown row or none. A successful
 * run is saved, reloaded and checked again, and column filters limit which rows count as shown.
 */
#include <QTest>

#include "archivetools/columns/BatchModification.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using archivetools::BatchMode;
using archivetools::BatchModification;
using platform::BatchTable;

// BatchMode must be a registered metatype to serve as a test data column and to be read by QFETCH.
Q_DECLARE_METATYPE(BatchMode)

namespace {

// Five books; the third has no price.
void fill(const db::Database& database) {
  const QString book = QStringLiteral("INSERT INTO TSDA (Code, Name, TSJG, KCZL) VALUES (?, ?, ?, ?)");
  // Values bind in column order Code, Name, TSJG, KCZL, and the null QVariant leaves T3 without a
  // price.
  const QList<QVariantList> rows{{"T1", "中国史", 12.3, 2},
                                 {"T2", "世界史", 10.0, 1},
                                 {"T3", "数学", QVariant(), 5},
                                 {"T4", "物理", 4.0, 3},
                                 {"T5", "化学", 8.0, 0}};
  for (const QVariantList& row : rows) {
    db::Query query(database, book);
    for (const QVariant& value : row) query.add(value);
    query.exec();
  }
}

void openBooks(BatchTable& table) {
  table.setTable(QStringLiteral("TSDA"), QStringLiteral("ID"));
  // CBRQ is declared a date column, which the date rows below rely on. The item names in the data
  // rows match the four display labels set here.
  table.setDateColumns({QStringLiteral("CBRQ")});
  table.open(QStringLiteral("SELECT * FROM TSDA ORDER BY ID"));
  table.setDisplayLabel(QStringLiteral("Name"), QStringLiteral("图书名称"));
  table.setDisplayLabel(QStringLiteral("TSJG"), QStringLiteral("图书价格"));
  table.setDisplayLabel(QStringLiteral("KCZL"), QStringLiteral("库存总量"));
  table.setDisplayLabel(QStringLiteral("CBRQ"), QStringLiteral("出版日期"));
}

QStringList texts(const BatchTable& table, const QString& field) {
  QStringList result;
  // Reads the display text, not the raw value, so the comparisons follow how the table formats
  // numbers and dates.
  for (int row = 0; row < table.rowCount(); ++row) result << table.displayText(row, table.columnOf(field));
  return result;
}

}  // namespace

class TestBatchModification : public QObject {
  Q_OBJECT

 private slots:
  void modifiesAllShownRowsOrNone_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("item");
    QTest::addColumn<BatchMode>("mode");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("after");  // empty: failed, every row as before
    for (const char* engine : {"sqlite", "postgres"}) {
      const QString e = QString::fromLatin1(engine);
      // The item carries surrounding spaces and is still expected to match the plain label.
      QTest::addRow("%s:replace text", engine)
          << e << " 图书名称 " << BatchMode::Replace << "新书"
          << "Name" << QStringList{"新书", "新书", "新书", "新书", "新书"};
      QTest::addRow("%s:replace with nothing", engine) << e << "图书名称" << BatchMode::Replace << ""
                                                       << "Name" << QStringList{"", "", "", "", ""};
      // KCZL starts at 2, 1, 5, 3, 0, so adding 2 gives 4, 3, 7, 5, 2. Subtracting 1 below takes
      // 化学 to -1, which is accepted.
      QTest::addRow("%s:add", engine) << e << "库存总量" << BatchMode::Add << "2"
                                      << "KCZL" << QStringList{"4", "3", "7", "5", "2"};
      QTest::addRow("%s:subtract", engine) << e << "库存总量" << BatchMode::Subtract << "1"
                                           << "KCZL" << QStringList{"1", "0", "4", "2", "-1"};
      QTest::addRow("%s:multiply whole", engine) << e << "库存总量" << BatchMode::Multiply << "2"
                                                 << "KCZL" << QStringList{"4", "2", "10", "6", "0"};
      // The unpadded month and day in the content come back zero-padded in the display text.
      QTest::addRow("%s:replace date", engine)
          << e << "出版日期" << BatchMode::Replace << "2024-3-5"
          << "CBRQ" << QStringList{"2024-03-05", "2024-03-05", "2024-03-05", "2024-03-05", "2024-03-05"};
      QTest::addRow("%s:divide by zero", engine) << e << "库存总量" << BatchMode::Divide << "0"
                                                 << "KCZL" << QStringList{};
      // The third book has no price, so Add fails and no other row changes either.
      QTest::addRow("%s:add to a row without value", engine) << e << "图书价格" << BatchMode::Add << "1"
                                                             << "TSJG" << QStringList{};
      QTest::addRow("%s:fraction for whole numbers", engine)
          << e << "库存总量" << BatchMode::Multiply << "1.1"
          << "KCZL" << QStringList{};
      // Multiplying 2 copies by 1e10 already gives 2e10, which is beyond the range of a 32-bit
      // int.
      QTest::addRow("%s:out of whole-number range", engine)
          << e << "库存总量" << BatchMode::Multiply << "1e10"
          << "KCZL" << QStringList{};
      QTest::addRow("%s:content no number", engine) << e << "库存总量" << BatchMode::Add << "abc"
                                                    << "KCZL" << QStringList{};
      QTest::addRow("%s:text no number", engine) << e << "图书名称" << BatchMode::Add << "1"
                                                 << "Name" << QStringList{};
      QTest::addRow("%s:bad date", engine) << e << "出版日期" << BatchMode::Replace << "2024-02-30"
                                           << "CBRQ" << QStringList{};
      QTest::addRow("%s:word for a number", engine) << e << "库存总量" << BatchMode::Replace << "many"
                                                    << "KCZL" << QStringList{};
      // An empty item names no field, so the run fails.
      QTest::addRow("%s:no item", engine) << e << "" << BatchMode::Replace << "1"
                                          << "KCZL" << QStringList{};
    }
  }
  void modifiesAllShownRowsOrNone() {
    QFETCH(QString, item);
    QFETCH(BatchMode, mode);
    QFETCH(QString, content);
    QFETCH(QString, field);
    QFETCH(QStringList, after);
    LIBRARY_TEST_DATABASE(fixture);
    fill(fixture.database());
    BatchTable table(fixture.database());
    openBooks(table);
    const QStringList before = texts(table, field);

    BatchModification modification(table);
    // apply must return true exactly when the row expects new texts.
    QCOMPARE(modification.apply(item, mode, content), !after.isEmpty());
    // A failed run must report an error and leave every row text, the pending state and the row
    // count as before.
    if (after.isEmpty()) {
      QVERIFY(!modification.lastError().isEmpty());
      QCOMPARE(texts(table, field), before);
      QVERIFY(!table.hasPendingChanges());
      QCOMPARE(table.rowCount(), 5);
      return;
    }
    QCOMPARE(texts(table, field), after);
    // After a successful run the last of the five rows is current.
    QCOMPARE(table.currentRow(), 4);
    QVERIFY2(table.save(), qPrintable(table.lastError()));
    // Saving and then reloading from the database shows that the changes were written, not only
    // held in the table.
    table.reload();
    QCOMPARE(texts(table, field), after);
  }

  // Adding nothing leaves 12.3 as it was written.
  void numbersKeepFifteenDigits_data() { testsupport::addEngineRows(); }
  void numbersKeepFifteenDigits() {
    LIBRARY_TEST_DATABASE(fixture);
    fill(fixture.database());
    BatchTable table(fixture.database());
    openBooks(table);
    // The filter text . on TSJG leaves out the book without a price, which would make Add fail,
    // while 12.3 stays in as row 0.
    table.setColumnFilters({{table.columnOf(QStringLiteral("TSJG")), QStringLiteral(".")}});
    BatchModification modification(table);
    QVERIFY(modification.apply(QStringLiteral("图书价格"), BatchMode::Add, QStringLiteral("0")));
    // Adding 0 must give back 12.3, and dividing that by 3 then gives 4.1.
    QCOMPARE(table.value(0, QStringLiteral("TSJG")).toDouble(), 12.3);
    QVERIFY(modification.apply(QStringLiteral("图书价格"), BatchMode::Divide, QStringLiteral("3")));
    QCOMPARE(table.value(0, QStringLiteral("TSJG")).toDouble(), 4.1);
  }

  // With the filter row narrowing the list to two of five books, exactly those two change.
  void onlyShownRowsChange_data() { testsupport::addEngineRows(); }
  void onlyShownRowsChange() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    fill(database);
    BatchTable table(database);
    openBooks(table);
    // Only 中国史 and 世界史 contain 史.
    table.setColumnFilters({{table.columnOf(QStringLiteral("Name")), QStringLiteral("史")}});
    QCOMPARE(table.rowCount(), 2);
    BatchModification modification(table);
    QVERIFY(modification.apply(QStringLiteral("库存总量"), BatchMode::Replace, QStringLiteral("9")));
    QVERIFY(table.save());
    QCOMPARE(db::Query(database, QStringLiteral("SELECT count(*) FROM TSDA WHERE KCZL = 9")).scalar().toInt(),
             2);
    // 数学, 物理 and 化学 keep 5, 3 and 0 copies, and the two shown books hold 9 each: 5 + 3 + 0 + 18 =
    // 26.
    QCOMPARE(db::Query(database, QStringLiteral("SELECT sum(KCZL) FROM TSDA")).scalar().toInt(),
             5 + 3 + 0 + 18);
  }
};

// QTEST_GUILESS_MAIN runs under a QCoreApplication, since no widget is created.
QTEST_GUILESS_MAIN(TestBatchModification)
#include "tst_batchmodification.moc"
