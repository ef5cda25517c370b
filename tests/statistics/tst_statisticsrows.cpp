#include <QSignalSpy>
#include <QTest>

#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "statistics/frame/LocationChoice.h"
#include "statistics/frame/StatisticsRows.h"
#include "support/TestDatabase.h"

using statistics::RowSet;
using statistics::StatisticsRows;

namespace {

void addLocations(const db::Database& database) {
  for (const char* name : {"三楼", "一楼", "二楼"})
    db::Query(database, QStringLiteral("INSERT INTO BookCase (Name) VALUES (?)"))
        .add(QString::fromUtf8(name))
        .exec();
}

RowSet readLocations(const db::Database& database, const RowSet::Progress& progress = {},
                     bool* complete = nullptr) {
  db::Query query(database, QStringLiteral("SELECT ID, Name FROM BookCase ORDER BY ID"));
  query.exec();
  RowSet rows;
  const bool read = RowSet::read(query, rows, progress);
  if (complete) *complete = read;
  return rows;
}

QStringList names(const StatisticsRows& rows) {
  QStringList shown;
  for (int row = 0; row < rows.rowCount(); ++row)
    shown.append(rows.value(row, QStringLiteral("Name")).toString());
  return shown;
}

}  // namespace

class TestStatisticsRows : public QObject {
  Q_OBJECT

 private slots:
  // The chooser lists the locations in the order they were entered; a read keeps every row and
  // field of the statement, and one stopped midway keeps nothing.
  void readsEveryRow_data() { testsupport::addEngineRows(); }
  void readsEveryRow() {
    LIBRARY_TEST_DATABASE(fixture);
    addLocations(fixture.database());
    QCOMPARE(statistics::holdingsLocationNames(fixture.database()), (QStringList{"三楼", "一楼", "二楼"}));
    bool complete = false;
    RowSet rows = readLocations(fixture.database(), {}, &complete);
    QVERIFY(complete);
    QCOMPARE(rows.fields().size(), 2);
    QCOMPARE(rows.rowCount(), 3);
    QCOMPARE(rows.value(1, 1).toString(), QStringLiteral("一楼"));
    rows = readLocations(
        fixture.database(), [](int) { return false; }, &complete);
    QVERIFY(!complete);
    QCOMPARE(rows.rowCount(), 0);
  }

  // A date column shows the date alone on both engines, in the list and as its panels read it.
  void datesShowAsDates_data() { testsupport::addEngineRows(); }
  void datesShowAsDates() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Query(fixture.database(),
              QStringLiteral("INSERT INTO Readers (Code, Name, CSRQ) VALUES ('R1', '读者', ?)"))
        .add(QDate(1990, 1, 1))
        .exec();
    db::Query query(fixture.database(), QStringLiteral("SELECT Code, CSRQ FROM Readers"));
    query.exec();
    RowSet read;
    QVERIFY(RowSet::read(query, read));
    StatisticsRows rows;
    rows.show(std::move(read));
    QCOMPARE(rows.value(0, QStringLiteral("CSRQ")).toString(), QStringLiteral("1990-01-01"));
    QCOMPARE(rows.data(rows.index(0, rows.columnOf(QStringLiteral("CSRQ")))).toString(),
             QStringLiteral("1990-01-01"));
  }

  // A sort or a filter leaves the list on the row it stood on; new rows start on the first.
  // The row number column counts the rows as shown and sorts nothing.
  void currentRowAndRowNumbers_data() { testsupport::addEngineRows(); }
  void currentRowAndRowNumbers() {
    LIBRARY_TEST_DATABASE(fixture);
    addLocations(fixture.database());
    StatisticsRows rows;
    rows.setRowNumberField(QStringLiteral("XH"));
    rows.show(readLocations(fixture.database()));
    QCOMPARE(rows.currentRow(), 0);
    rows.setCurrentRow(1);  // 一楼
    const int nameColumn = rows.columnOf(QStringLiteral("Name"));
    const int numberColumn = rows.columnOf(QStringLiteral("XH"));
    QVERIFY(!rows.isDataField(numberColumn));
    rows.setSortKeys({{nameColumn, Qt::AscendingOrder}});
    QCOMPARE(names(rows), (QStringList{"二楼", "三楼", "一楼"}));
    QCOMPARE(rows.value(rows.currentRow(), nameColumn).toString(), QStringLiteral("一楼"));
    QCOMPARE(rows.value(2, numberColumn).toInt(), 3);
    rows.setSortKeys({{numberColumn, Qt::DescendingOrder}});
    QCOMPARE(names(rows), (QStringList{"三楼", "一楼", "二楼"}));

    rows.setColumnFilters({{nameColumn, QStringLiteral("二")}});
    QCOMPARE(names(rows), QStringList{"二楼"});
    QCOMPARE(rows.currentRow(), 0);
    QCOMPARE(rows.value(0, numberColumn).toInt(), 1);
    rows.setColumnFilters({});
    QSignalSpy moved(&rows, &StatisticsRows::currentRowChanged);
    rows.show(readLocations(fixture.database()));
    QCOMPARE(moved.size(), 1);
    QCOMPARE(rows.currentRow(), 0);
    rows.clear();
    QCOMPARE(rows.currentRow(), -1);
  }

  // Rows read later join those shown, each value as it was read (texts of one byte or of two a
  // character, whole numbers, nulls): in order, or in the sort and filter in force. The list
  // stands on the first row once there is one, then stays on its row.
  void rowsAppendedWhileRead() {
    using platform::FieldKind;
    const QList<RowSet::Field> fields{{QStringLiteral("Name"), FieldKind::Text},
                                      {QStringLiteral("Copies"), FieldKind::Integer}};
    const auto batch = [&fields](const QList<QVariantList>& values) {
      RowSet rows(fields);
      for (const QVariantList& row : values) rows.append(row);
      return rows;
    };
    StatisticsRows rows;
    rows.show(RowSet(fields));
    QCOMPARE(rows.currentRow(), -1);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    rows.append(batch({{QStringLiteral("café"), 1}, {QStringLiteral("B2"), QVariant()}}));
    QCOMPARE(rows.currentRow(), 0);
    rows.setCurrentRow(1);
    rows.append(batch({{QStringLiteral("A1"), 3}, {QStringLiteral("王五"), 4}, {QVariant(), 5}}));
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(names(rows), (QStringList{"café", "B2", "A1", "王五", ""}));
    QCOMPARE(rows.currentRow(), 1);
    QVERIFY(rows.value(1, QStringLiteral("Copies")).isNull());
    QCOMPARE(rows.value(3, QStringLiteral("Copies")).toInt(), 4);
    QVERIFY(rows.value(4, QStringLiteral("Name")).isNull());

    const int nameColumn = rows.columnOf(QStringLiteral("Name"));
    rows.setSortKeys({{nameColumn, Qt::AscendingOrder}});
    rows.setColumnFilters({{rows.columnOf(QStringLiteral("Copies")), QStringLiteral("")}});
    rows.append(batch({{QStringLiteral("阿大"), 6}}));
    QCOMPARE(names(rows), (QStringList{"", "阿大", "王五", "A1", "B2", "café"}));
    QCOMPARE(rows.value(rows.currentRow(), nameColumn).toString(), QStringLiteral("B2"));
    rows.setColumnFilters({{nameColumn, QStringLiteral("a")}});
    rows.append(batch({{QStringLiteral("Ca"), 7}, {QStringLiteral("D"), 8}}));
    QCOMPARE(names(rows), (QStringList{"A1", "Ca", "café"}));
  }

  // Chinese text sorts in pinyin order before Latin letters, letter case aside, nulls first, as
  // every other list of the program sorts it (a batch table over the same rows), not by code
  // point.
  void sortsTextAsTheOtherLists_data() { testsupport::addEngineRows(); }
  void sortsTextAsTheOtherLists() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    for (const char* name : {"张三", "李四", "王五", "abc", "阿大", "ABD", "赵六"})
      db::Query(database, QStringLiteral("INSERT INTO BookCase (Name) VALUES (?)"))
          .add(QString::fromUtf8(name))
          .exec();
    db::Query(database, QStringLiteral("INSERT INTO BookCase (Name) VALUES (NULL)")).exec();
    StatisticsRows rows;
    rows.show(readLocations(database));
    const int nameColumn = rows.columnOf(QStringLiteral("Name"));
    platform::BatchTable other(database);
    other.open(QStringLiteral("SELECT ID, Name FROM BookCase ORDER BY ID"));
    const auto shownByOther = [&other, nameColumn] {
      QStringList shown;
      for (int row = 0; row < other.rowCount(); ++row) shown.append(other.value(row, nameColumn).toString());
      return shown;
    };

    rows.setSortKeys({{nameColumn, Qt::AscendingOrder}});
    other.setSortKeys({{nameColumn, Qt::AscendingOrder}});
    const QStringList pinyin{"", "阿大", "李四", "王五", "张三", "赵六", "abc", "ABD"};
    QCOMPARE(names(rows), pinyin);
    QCOMPARE(names(rows), shownByOther());
    rows.setSortKeys({{nameColumn, Qt::DescendingOrder}});
    other.setSortKeys({{nameColumn, Qt::DescendingOrder}});
    QCOMPARE(names(rows), shownByOther());
    QCOMPARE(names(rows).first(), QStringLiteral("ABD"));

    // The filter finds a part of a text, letter case aside, as the other lists' filters do.
    rows.setColumnFilters({{nameColumn, QStringLiteral(" ab ")}});
    QCOMPARE(names(rows), (QStringList{"ABD", "abc"}));
  }
};

QTEST_GUILESS_MAIN(TestStatisticsRows)
#include "tst_statisticsrows.moc"
