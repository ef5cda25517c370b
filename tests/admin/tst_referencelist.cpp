/*
 * Tests ReferenceList without any window, on both the sqlite and postgres engines. Each test opens
 * a list over a fixture database, changes it through append, setValue, removeCurrent and save, and
 * then checks both the rows the list shows and what the table holds. Two helpers read a list
 * column and a query's first column as text. addKindRows gives every list kind one data row per
 * engine, so that one test body covers publishers, reader categories, holdings locations and
 * periodical classes.
 */
#include <QTest>

#include "admin/reflists/ReferenceList.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using admin::ReferenceList;
using admin::ReferenceListKind;

// Registers ReferenceListKind with the meta-type system. This lets it travel in the QVariant
// "kind" column through QVariant::fromValue and come back out with value<ReferenceListKind>().
Q_DECLARE_METATYPE(ReferenceListKind)

namespace {

// Gives the display text of one column in the order the list shows its rows. The column is found
// by field name on each row. An empty list gives an empty list of texts.
QStringList columnTexts(const ReferenceList& list, const QString& field) {
  QStringList texts;
  for (int row = 0; row < list.rows().rowCount(); ++row)
    texts << list.rows().displayText(row, list.rows().columnOf(field));
  return texts;
}

// Runs the statement and collects the first column as strings, in the order the result returns
// them. Callers sort the result or add ORDER BY wherever that order is not fixed.
QStringList tableTexts(const db::Database& database, const QString& statement) {
  QStringList texts;
  db::Query query(database, statement);
  query.exec();
  while (query.next()) texts << query.value(0).toString();
  return texts;
}

void addKindRows(const char* kindName, const ReferenceListKind& kind, const QString& field,
                 const QString& first, const QString& second, const QStringList& ordered) {
  // Adds one data row per engine, tagged "engine:kindName", for example "postgres:publishers".
  for (const char* engine : {"sqlite", "postgres"})
    QTest::addRow("%s:%s", engine, kindName)
        << QVariant::fromValue(kind) << field << first << second << ordered;
}

}  // namespace

class TestReferenceList : public QObject {
  Q_OBJECT

 private slots:
  // Each list reads its table in its own order, and 添加, an edit, 删除 and 保存 write it.
  void readsAndWritesItsTable_data() {
    QTest::addColumn<QVariant>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("first");   // inserted first
    QTest::addColumn<QString>("second");  // then this one
    QTest::addColumn<QStringList>("ordered");
    // Each kind's values are inserted in the opposite order to the one expected. The order shown
    // must therefore come from the list itself: 7-301 is inserted first, yet the list shows 7-020
    // before it.
    addKindRows("publishers", ReferenceListKind::publishers(), QStringLiteral("ISBN"),
                QStringLiteral("7-301"), QStringLiteral("7-020"),
                {QStringLiteral("7-020"), QStringLiteral("7-301")});
    // The installation's category 1 comes first, by Id.
    addKindRows("readerCategories", ReferenceListKind::readerCategories(), QStringLiteral("Name"),
                QStringLiteral("教师"), QStringLiteral("学生"),
                {QStringLiteral("普通读者"), QStringLiteral("教师"), QStringLiteral("学生")});
    addKindRows("holdingsLocations", ReferenceListKind::holdingsLocations(), QStringLiteral("Name"),
                QStringLiteral("B库"), QStringLiteral("A库"), {QStringLiteral("A库"), QStringLiteral("B库")});
    addKindRows("periodicalClasses", ReferenceListKind::periodicalClasses(), QStringLiteral("Code"),
                QStringLiteral("02"), QStringLiteral("01"), {QStringLiteral("01"), QStringLiteral("02")});
  }
  void readsAndWritesItsTable() {
    QFETCH(QVariant, kind);
    QFETCH(QString, field);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, ordered);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const ReferenceListKind listKind = kind.value<ReferenceListKind>();
    // Inserts first and then second into the kind's own table, in that order. The table name and
    // column come from the data row.
    for (const QString& value : {first, second})
      db::Query(database, QStringLiteral("INSERT INTO %1 (%2) VALUES (:value)").arg(listKind.table, field))
          .bind(QStringLiteral(":value"), value)
          .exec();

    ReferenceList list(database, listKind);
    list.open();
    QCOMPARE(columnTexts(list, field), ordered);

    // The new row goes last, so its index equals the number of rows read, and it becomes current.
    // For reader categories the rows are 普通读者, 教师 and 学生, which gives index 3.
    const int added = list.append();
    QCOMPARE(added, ordered.size());
    QCOMPARE(list.rows().currentRow(), added);
    QVERIFY(list.rows().setValue(added, field, QStringLiteral("09")));
    // Row 0 is made current so that removeCurrent deletes the first listed row. The save then
    // carries both an insert and a delete.
    list.rows().setCurrentRow(0);
    list.removeCurrent();
    QVERIFY(list.hasPendingChanges());
    QString error;
    QVERIFY2(list.save(&error), qPrintable(error));
    QVERIFY(!list.hasPendingChanges());

    // The table should hold every listed row except the first, plus "09". Both sides are sorted
    // because the SELECT has no ORDER BY. For publishers this gives "09" and "7-301".
    QStringList expected = ordered.mid(1) << QStringLiteral("09");
    const QString stored = QStringLiteral("SELECT %1 FROM %2").arg(field, listKind.table);
    QStringList inTable = tableTexts(database, stored);
    inTable.sort();
    expected.sort();
    QCOMPARE(inTable, expected);
  }

  // A category added in the editor holds no loan rules until the operator types them.
  void newReaderCategoryHasNoLimits_data() { testsupport::addEngineRows(); }
  void newReaderCategoryHasNoLimits() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Only Name is set on the new row. The count of 1 requires all six limit columns of that row
    // to be NULL.
    ReferenceList list(database, ReferenceListKind::readerCategories());
    list.open();
    const int row = list.append();
    QVERIFY(list.rows().setValue(row, QStringLiteral("Name"), QStringLiteral("研究生")));
    QVERIFY(list.save());
    QCOMPARE(db::Query(database, QStringLiteral("SELECT count(*) FROM ReaderType WHERE Name = '研究生' AND "
                                                "TSTS IS NULL AND TSSL IS NULL AND QKTS IS NULL AND "
                                                "QKSL IS NULL AND TSXJCS IS NULL AND QKXJCS IS NULL"))
                 .scalar()
                 .toInt(),
             1);
  }

  void deletingFromAnEmptyListDoesNothing_data() { testsupport::addEngineRows(); }
  void deletingFromAnEmptyListDoesNothing() {
    LIBRARY_TEST_DATABASE(fixture);
    ReferenceList list(fixture.database(), ReferenceListKind::holdingsLocations());
    list.open();
    // removeCurrent on a list with no rows must leave it with no rows and record no pending
    // change.
    list.removeCurrent();
    QCOMPARE(list.rows().rowCount(), 0);
    QVERIFY(!list.hasPendingChanges());
  }

  // 增加 numbers a class after the rows shown, so after a deletion it repeats the last code;
  // the save then fails as a whole and keeps every row pending for the operator to correct.
  void periodicalClassCodeRepeatedAfterDeletionFailsTheSave_data() { testsupport::addEngineRows(); }
  void periodicalClassCodeRepeatedAfterDeletionFailsTheSave() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    ReferenceList list(database, ReferenceListKind::periodicalClasses());
    list.open();
    // Each append proposes the next two-digit code after the rows shown and the name NoName.
    for (int i = 0; i < 3; ++i) list.append();
    QCOMPARE(columnTexts(list, QStringLiteral("Code")),
             QStringList({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}));
    QCOMPARE(columnTexts(list, QStringLiteral("Name")), QStringList(3, QStringLiteral("NoName")));
    // Deleting 02 leaves two rows, so the next append proposes 03, the code that row 1 already
    // holds.
    list.rows().setCurrentRow(1);
    list.removeCurrent();
    list.append();
    QCOMPARE(columnTexts(list, QStringLiteral("Code")),
             QStringList({QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("03")}));

    QString error;
    // The save fails as a whole. A count of 0 shows that 01 and the first 03 were not written
    // either, and all three rows stay pending.
    QVERIFY(!list.save(&error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(db::Query(database, QStringLiteral("SELECT count(*) FROM BookType")).scalar().toInt(), 0);
    QCOMPARE(list.rows().rowCount(), 3);
    QVERIFY(list.hasPendingChanges());

    // Changing only the repeated code to 04 is enough for the next save to write all three rows.
    QVERIFY(list.rows().setValue(2, QStringLiteral("Code"), QStringLiteral("04")));
    QVERIFY2(list.save(&error), qPrintable(error));
    QCOMPARE(tableTexts(database, QStringLiteral("SELECT Code FROM BookType ORDER BY Code")),
             QStringList({QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("04")}));
  }

  // A location is copied into the books' location column, which holds 30 characters.
  void holdingsLocationLongerThanBooksHoldIsRefused_data() { testsupport::addEngineRows(); }
  void holdingsLocationLongerThanBooksHoldIsRefused() {
    LIBRARY_TEST_DATABASE(fixture);
    ReferenceList list(fixture.database(), ReferenceListKind::holdingsLocations());
    list.open();
    const int row = list.append();
    // A 31-character name is refused. The reason is available from lastError, and the cell stays
    // null instead of holding a cut-down value. Thirty characters are accepted and saved.
    QVERIFY(!list.rows().setValue(row, QStringLiteral("Name"), QString(31, QChar(0x5e93))));
    QCOMPARE(list.rows().lastError(), QStringLiteral("馆藏位置不能超过30个字符！"));
    QVERIFY(list.rows().value(row, QStringLiteral("Name")).isNull());
    QVERIFY(list.rows().setValue(row, QStringLiteral("Name"), QString(30, QChar(0x5e93))));
    QVERIFY(list.save());
  }
};

QTEST_GUILESS_MAIN(TestReferenceList)
#include "tst_referencelist.moc"
