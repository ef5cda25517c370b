#include <QTest>

#include "admin/codes/BasicCodeLists.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using admin::BasicCodeLists;

namespace {

QStringList names(BasicCodeLists& lists) {
  QStringList shown;
  for (int row = 0; row < lists.values().rowCount(); ++row)
    shown << lists.values().value(row, QStringLiteral("Name")).toString();
  return shown;
}

// Makes the category of `id` current, as a click on its row does.
void showCategory(BasicCodeLists& lists, int id) {
  platform::BatchTable& categories = lists.categories();
  for (int row = 0; row < categories.rowCount(); ++row)
    if (categories.value(row, QStringLiteral("Id")).toInt() == id) categories.setCurrentRow(row);
}

int appendNamed(BasicCodeLists& lists, const QString& name) {
  const int row = lists.append();
  if (row >= 0) lists.values().setValue(row, QStringLiteral("Name"), name);
  return row;
}

QStringList stored(const db::Database& database, int category) {
  QStringList found;
  db::Query query(database, QStringLiteral("SELECT CODE, Name FROM DMDZB WHERE DMFL = ? ORDER BY CODE"));
  query.add(category).exec();
  while (query.next()) found << query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString();
  return found;
}

}  // namespace

class TestBasicCodeLists : public QObject {
  Q_OBJECT

 private slots:
  // The values of the current category show, by position; the first category (Id 0) is current
  // at the start and takes new values like every other.
  void valuesFollowTheCurrentCategory_data() { testsupport::addEngineRows(); }
  void valuesFollowTheCurrentCategory() {
    LIBRARY_TEST_DATABASE(fixture);
    BasicCodeLists lists(fixture.database());
    lists.open();
    QCOMPARE(lists.currentCategoryId(), 0);
    QCOMPARE(names(lists).first(), QStringLiteral("16开"));
    QCOMPARE(lists.values().currentRow(), 0);
    showCategory(lists, 4);
    QCOMPARE(lists.currentCategoryId(), 4);
    QCOMPARE(names(lists), QStringList({"平装", "精装", "线装", "胶装"}));
    showCategory(lists, 3);
    QCOMPARE(names(lists), QStringList());
  }

  // The next position follows the highest shown: 1, 2 and 7 give 8; an empty category gives 1;
  // values without positions give their number plus one.
  void positionOfANewValue_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QVariantList>("positions");
    QTest::addColumn<int>("expected");
    for (const char* engine : {"sqlite", "postgres"}) {
      const QString e = QString::fromLatin1(engine);
      QTest::addRow("%s:gap", engine) << e << QVariantList{1, 2, 7} << 8;
      QTest::addRow("%s:empty", engine) << e << QVariantList{} << 1;
      QTest::addRow("%s:someWithout", engine) << e << QVariantList{QVariant(), 3, QVariant()} << 4;
      QTest::addRow("%s:allWithout", engine) << e << QVariantList{QVariant(), QVariant()} << 3;
    }
  }
  void positionOfANewValue() {
    QFETCH(QVariantList, positions);
    QFETCH(int, expected);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    for (const QVariant& position : positions)
      db::Query(database, QStringLiteral("INSERT INTO DMDZB (DMFL, CODE, Name) VALUES (3, :code, 'x')"))
          .bind(QStringLiteral(":code"), position.isNull() ? QVariant(QMetaType(QMetaType::Int)) : position)
          .exec();
    BasicCodeLists lists(database);
    lists.open();
    showCategory(lists, 3);
    const int row = lists.append();
    QVERIFY(row >= 0);
    QCOMPARE(lists.values().currentRow(), row);
    QCOMPARE(lists.values().value(row, QStringLiteral("CODE")).toInt(), expected);
    QCOMPARE(lists.values().value(row, QStringLiteral("DMFL")).toInt(), 3);
  }

  // Values added in two categories, one of them no longer shown, and a value deleted are all
  // written by one save; a failed save keeps them all pending.
  void oneSaveWritesEveryCategory_data() { testsupport::addEngineRows(); }
  void oneSaveWritesEveryCategory() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    BasicCodeLists lists(database);
    lists.open();
    showCategory(lists, 3);
    QCOMPARE(appendNamed(lists, QStringLiteral("其他一")), 0);
    showCategory(lists, 0);
    QVERIFY(appendNamed(lists, QStringLiteral("特大开")) >= 0);
    showCategory(lists, 4);
    lists.removeCurrent();  // 平装
    QVERIFY(lists.hasPendingChanges());

    database.execute(QStringLiteral("ALTER TABLE DMDZB RENAME TO DMDZB_gone"));
    QVERIFY(!lists.save());
    database.execute(QStringLiteral("ALTER TABLE DMDZB_gone RENAME TO DMDZB"));
    QVERIFY(lists.hasPendingChanges());
    QVERIFY(lists.save());
    QVERIFY(!lists.hasPendingChanges());
    QCOMPARE(stored(database, 3), QStringList{QStringLiteral("1 其他一")});
    QCOMPARE(stored(database, 0).last(), QStringLiteral("7 特大开"));
    QCOMPARE(stored(database, 4), QStringList({"2 精装", "3 线装", "4 胶装"}));
    // The filter still shows the current category.
    QCOMPARE(names(lists), QStringList({"精装", "线装", "胶装"}));
  }

  // Without categories nothing can be added; a name longer than the book columns is refused.
  void noCategoryAndLongNames_data() { testsupport::addEngineRows(); }
  void noCategoryAndLongNames() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    BasicCodeLists lists(database);
    lists.open();
    const int row = lists.append();
    QVERIFY(!lists.values().setValue(row, QStringLiteral("Name"), QString(21, QLatin1Char('x'))));
    QVERIFY(lists.values().setValue(row, QStringLiteral("Name"), QString(20, QLatin1Char('x'))));

    db::Query(database, QStringLiteral("DELETE FROM DMMC")).exec();
    BasicCodeLists none(database);
    none.open();
    QCOMPARE(none.currentCategoryId(), -1);
    QCOMPARE(none.values().rowCount(), 0);
    QCOMPARE(none.append(), -1);
  }
};

QTEST_GUILESS_MAIN(TestBasicCodeLists)
#include "tst_basiccodelists.moc"
