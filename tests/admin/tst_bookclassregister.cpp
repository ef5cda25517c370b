#include <QTest>

#include "admin/classes/BookClassChoice.h"
#include "admin/classes/BookClassRegister.h"
#include "common/ClassTreeError.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using admin::BookClassRegister;
using admin::ClassTreeModel;

namespace {

QVariant scalar(const db::Database& database, const QString& statement) {
  return db::Query(database, statement).scalar();
}

// Classes as (LvCode, ParentLvCode, Code, Name); an empty parent is written as NULL.
void addClasses(const db::Database& database, const QList<QStringList>& classes) {
  for (const QStringList& c : classes)
    db::Query(
        database,
        QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) VALUES (?, ?, ?, ?)"))
        .add(c.at(0))
        .add(c.at(1).isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c.at(1)))
        .add(c.at(2))
        .add(c.at(3))
        .exec();
}

int classId(const db::Database& database, const QString& lvCode) {
  return db::Query(database, QStringLiteral("SELECT Id FROM BookTypeDetail WHERE LvCode = ?"))
      .add(lvCode)
      .scalar()
      .toInt();
}

// A row filed under the class in `table` (TSDA, TSDG or TSRK), carrying its level code.
void fileUnder(const db::Database& database, const QString& table, const QString& lvCode) {
  db::Query(database, QStringLiteral("INSERT INTO %1 (TypeId, TypeCode) VALUES (?, ?)").arg(table))
      .add(classId(database, lvCode))
      .add(lvCode)
      .exec();
}

QStringList typeCodes(const db::Database& database, const QString& table) {
  QStringList codes;
  db::Query query(database, QStringLiteral("SELECT TypeCode FROM %1 ORDER BY TypeCode").arg(table));
  query.exec();
  while (query.next()) codes << query.text(QStringLiteral("TypeCode"));
  return codes;
}

QStringList levelCodes(const db::Database& database) {
  QStringList codes;
  db::Query query(database,
                  QStringLiteral("SELECT LvCode, ParentLvCode, Code FROM BookTypeDetail ORDER BY LvCode"));
  query.exec();
  while (query.next())
    codes << query.text(QStringLiteral("LvCode")) + QLatin1Char('<') +
                 query.text(QStringLiteral("ParentLvCode")) + QLatin1Char(':') +
                 query.text(QStringLiteral("Code"));
  return codes;
}

int rowOfCode(BookClassRegister& classes, const QString& lvCode) {
  for (int row = 0; row < classes.classes().rowCount(); ++row)
    if (classes.classes().value(row, QStringLiteral("LvCode")).toString().trimmed() == lvCode) return row;
  return -1;
}

void standOn(BookClassRegister& classes, const QString& lvCode) {
  classes.classes().setCurrentRow(rowOfCode(classes, lvCode));
  QCOMPARE(classes.classes().value(classes.classes().currentRow(), QStringLiteral("LvCode")).toString(),
           lvCode);
}

// The tree as text: each node's text, its children indented below it.
QStringList treeLines(const ClassTreeModel& tree, const QModelIndex& parent = {}, int depth = 0) {
  QStringList lines;
  for (int row = 0; row < tree.rowCount(parent); ++row) {
    const QModelIndex node = tree.index(row, 0, parent);
    lines << QString(depth * 2, QLatin1Char(' ')) + node.data().toString();
    lines << treeLines(tree, node, depth + 1);
  }
  return lines;
}

}  // namespace

class TestBookClassRegister : public QObject {
  Q_OBJECT

 private slots:
  // In an empty table either add makes the root; 添加下级分类 under it gives 0001, 0002.
  void addingInAnEmptyTable_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("sibling");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:sibling", engine) << QString::fromLatin1(engine) << true;
      QTest::addRow("%s:child", engine) << QString::fromLatin1(engine) << false;
    }
  }
  void addingInAnEmptyTable() {
    QFETCH(bool, sibling);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    BookClassRegister classes(database);
    classes.open();
    QCOMPARE(sibling ? classes.appendSibling() : classes.appendChild(), 0);
    QCOMPARE(classes.appendSibling(), -1);  // the root has no siblings
    QCOMPARE(classes.classes().rowCount(), 1);
    QCOMPARE(classes.appendChild(), 1);
    standOn(classes, QStringLiteral("00"));
    QCOMPARE(classes.appendChild(), 2);
    QVERIFY(classes.save());
    QCOMPARE(levelCodes(database), QStringList({"00<:00", "0001<00:01", "0002<00:02"}));
    QCOMPARE(scalar(database, QStringLiteral("SELECT count(*) FROM BookTypeDetail WHERE ParentLvCode IS NULL "
                                             "AND Name = 'NoName'"))
                 .toInt(),
             1);

    BookClassRegister reopened(database);
    reopened.open();
    QCOMPARE(treeLines(reopened.tree()), QStringList({"[00]NoName", "  [01]NoName", "  [02]NoName"}));
  }

  // The next code is one past the largest, pending classes counted and gaps not reused; a
  // parent with a child ending in 99 and a code too long for its column take no more.
  void nextCodes_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("expected");  // empty: refused
    for (const char* engine : {"sqlite", "postgres"}) {
      const auto row = [engine](const char* name, const char* parent, const char* expected) {
        QTest::addRow("%s:%s", engine, name)
            << QString::fromLatin1(engine) << QString::fromLatin1(parent) << QString::fromLatin1(expected);
      };
      row("gap", "0001", "000104");
      row("no children", "0002", "000201");
      row("full", "0003", "");
      row("deepest", "00112233445566778899", "");
    }
  }
  void nextCodes() {
    QFETCH(QString, parent);
    QFETCH(QString, expected);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addClasses(database, {{"00", "", "00", "根"},
                          {"0001", "00", "01", "甲"},
                          {"000101", "0001", "0101", "甲一"},
                          {"0002", "00", "02", "乙"},
                          {"0003", "00", "03", "丙"},
                          {"000399", "0003", "0399", "丙九九"},
                          {"00112233445566778899", "001122334455667788", "112233445566778899", "深"}});
    BookClassRegister classes(database);
    classes.open();
    standOn(classes, QStringLiteral("0001"));
    QCOMPARE(classes.appendChild(), 7);
    QCOMPARE(classes.classes().value(7, QStringLiteral("LvCode")).toString(), QStringLiteral("000102"));
    classes.classes().setValue(7, QStringLiteral("LvCode"), QStringLiteral("000103"));  // as if imported
    standOn(classes, parent);
    if (expected.isEmpty()) {
      QVERIFY_THROWS_EXCEPTION(common::ClassTreeError, classes.appendChild());
      QCOMPARE(classes.classes().rowCount(), 8);
      return;
    }
    const int row = classes.appendChild();
    QCOMPARE(classes.classes().currentRow(), row);
    QCOMPARE(classes.classes().value(row, QStringLiteral("LvCode")).toString(), expected);
    QCOMPARE(classes.classes().value(row, QStringLiteral("ParentLvCode")).toString(), parent);
    QCOMPARE(classes.classes().value(row, QStringLiteral("Code")).toString(), expected.mid(2));
    QCOMPARE(classes.classes().value(row, QStringLiteral("Name")).toString(), QStringLiteral("NoName"));
  }

  // 删除 refuses a class with subclasses (saved or pending) or with books; one referred to
  // only by orders or accession lines, and a pending one, go.
  void deleting_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("filedIn");  // the table a row of the class 0001 is filed in
    QTest::addColumn<bool>("pendingChild");
    QTest::addColumn<QString>("refusal");
    for (const char* engine : {"sqlite", "postgres"}) {
      const auto row = [engine](const char* name, const char* filedIn, bool pendingChild,
                                const QString& refusal) {
        QTest::addRow("%s:%s", engine, name)
            << QString::fromLatin1(engine) << QString::fromLatin1(filedIn) << pendingChild << refusal;
      };
      row("a book", "TSDA", false, QStringLiteral("本分类有图书,不可删除！"));
      row("a pending subclass", "", true, QStringLiteral("本分类有下级分类,不可删除！"));
      row("an order line", "TSDG", false, QString());
      row("an accession line", "TSRK", false, QString());
      row("nothing", "", false, QString());
    }
  }
  void deleting() {
    QFETCH(QString, filedIn);
    QFETCH(bool, pendingChild);
    QFETCH(QString, refusal);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addClasses(database, {{"00", "", "00", "根"}, {"0001", "00", "01", "甲"}});
    if (!filedIn.isEmpty()) fileUnder(database, filedIn, QStringLiteral("0001"));
    BookClassRegister classes(database);
    classes.open();
    if (pendingChild) {
      standOn(classes, QStringLiteral("0001"));
      classes.appendChild();
    }
    standOn(classes, QStringLiteral("0001"));
    QCOMPARE(classes.deleteCurrent(), refusal);
    QCOMPARE(rowOfCode(classes, QStringLiteral("0001")) >= 0, !refusal.isEmpty());

    if (!refusal.isEmpty()) {
      standOn(classes, QStringLiteral("00"));
      QCOMPARE(classes.deleteCurrent(), QStringLiteral("本分类有下级分类,不可删除！"));
    }
    QVERIFY(classes.save());
    QCOMPARE(
        scalar(database, QStringLiteral("SELECT count(*) FROM BookTypeDetail WHERE LvCode = '0001'")).toInt(),
        refusal.isEmpty() ? 0 : 1);
  }

  void deletingANewClassAsksNothing_data() { testsupport::addEngineRows(); }
  void deletingANewClassAsksNothing() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addClasses(database, {{"00", "", "00", "根"}});
    BookClassRegister classes(database);
    classes.open();
    classes.appendChild();
    database.execute(QStringLiteral("DROP TABLE TSDA"));  // any look at the books would fail
    QCOMPARE(classes.deleteCurrent(), QString());
    QCOMPARE(classes.classes().rowCount(), 1);
    QVERIFY(!classes.hasPendingChanges());
  }

  // A class whose level code does not follow its parent's gets the next free code under that
  // parent at the save, its subtree follows, and so do the books, order lines and accession
  // lines filed under them; other classes and their rows keep their codes.
  void savingRenumbersAndMovesTheBooks_data() { testsupport::addEngineRows(); }
  void savingRenumbersAndMovesTheBooks() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addClasses(database, {{"00", "", "00", "根"},
                          {"0001", "00", "01", "甲"},
                          {"0002", "00", "02", "乙"},
                          {"0105", "0002", "0105", "乙五"},
                          {"010501", "0105", "010501", "乙五一"}});
    for (const QString& table : {QStringLiteral("TSDA"), QStringLiteral("TSDG"), QStringLiteral("TSRK")})
      for (const QString& code : {QStringLiteral("0001"), QStringLiteral("0105"), QStringLiteral("010501")})
        fileUnder(database, table, code);
    BookClassRegister classes(database);
    classes.open();
    QCOMPARE(treeLines(classes.tree()),
             QStringList({"[00]根", "  [01]甲", "  [02]乙", "    [0105]乙五", "      [010501]乙五一"}));
    QVERIFY(classes.save());
    QCOMPARE(levelCodes(database), QStringList({"00<:00", "0001<00:01", "0002<00:02", "000201<0002:0201",
                                                "00020101<000201:020101"}));
    for (const QString& table : {QStringLiteral("TSDA"), QStringLiteral("TSDG"), QStringLiteral("TSRK")})
      QCOMPARE(typeCodes(database, table), QStringList({"0001", "000201", "00020101"}));
    QCOMPARE(treeLines(classes.tree()),
             QStringList({"[00]根", "  [01]甲", "  [02]乙", "    [0201]乙五", "      [020101]乙五一"}));
    QVERIFY(!classes.hasPendingChanges());

    // Saved again: nothing moves.
    QVERIFY(classes.save());
    QCOMPARE(typeCodes(database, QStringLiteral("TSDA")), QStringList({"0001", "000201", "00020101"}));
  }

  // A failing save writes nothing: no class, no moved book; the rows stay pending and a later
  // save writes them all.
  void failedSaveWritesNothing_data() { testsupport::addEngineRows(); }
  void failedSaveWritesNothing() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addClasses(database,
               {{"00", "", "00", "根"}, {"0001", "00", "01", "甲"}, {"0105", "0001", "0105", "甲五"}});
    fileUnder(database, QStringLiteral("TSDA"), QStringLiteral("0105"));
    BookClassRegister classes(database);
    classes.open();
    standOn(classes, QStringLiteral("00"));
    classes.appendChild();
    // Another workstation changes the number of the class the save renumbers.
    const db::Database other = fixture.openAnother();
    db::Query(other, QStringLiteral("UPDATE BookTypeDetail SET Code = 'X' WHERE LvCode = '0105'")).exec();
    QString error;
    QVERIFY(!classes.save(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(classes.hasPendingChanges());
    QCOMPARE(levelCodes(database), QStringList({"00<:00", "0001<00:01", "0105<0001:X"}));
    QCOMPARE(typeCodes(database, QStringLiteral("TSDA")), QStringList({"0105"}));

    db::Query(other, QStringLiteral("UPDATE BookTypeDetail SET Code = '0105' WHERE LvCode = '0105'")).exec();
    QVERIFY2(classes.save(&error), qPrintable(error));
    QCOMPARE(levelCodes(database), QStringList({"00<:00", "0001<00:01", "000101<0001:0101", "0002<00:02"}));
    QCOMPARE(typeCodes(database, QStringLiteral("TSDA")), QStringList({"000101"}));
  }

  // Classes that are each other's parents cannot be renumbered: the save says so and nothing
  // changes, in the window or the database. Both still show in the tree.
  void cyclesAreRefused_data() { testsupport::addEngineRows(); }
  void cyclesAreRefused() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addClasses(database,
               {{"00", "", "00", "根"}, {"0105", "0203", "0105", "甲"}, {"0203", "0105", "0203", "乙"}});
    BookClassRegister classes(database);
    classes.open();
    QCOMPARE(treeLines(classes.tree()), QStringList({"[00]根", "[0105]甲", "  [0203]乙"}));
    QString error;
    QVERIFY(!classes.save(&error));
    QVERIFY2(error.contains(QStringLiteral("循环")), qPrintable(error));
    QVERIFY(!classes.hasPendingChanges());
    QCOMPARE(levelCodes(database), QStringList({"00<:00", "0105<0203:0105", "0203<0105:0203"}));
  }

  // A class number typed over stays after the save; the level code does not change. An empty
  // parent code (as an imported root has) counts as none.
  void editedCodeStays_data() { testsupport::addEngineRows(); }
  void editedCodeStays() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addClasses(database, {{"00", "", "00", "根"}, {"0001", "00", "01", "甲"}});
    database.execute(QStringLiteral("UPDATE BookTypeDetail SET ParentLvCode = '' WHERE LvCode = '00'"));
    BookClassRegister classes(database);
    classes.open();
    QCOMPARE(treeLines(classes.tree()), QStringList({"[00]根", "  [01]甲"}));
    standOn(classes, QStringLiteral("0001"));
    QVERIFY(classes.classes().setValue(classes.classes().currentRow(), QStringLiteral("Code"),
                                       QStringLiteral("I")));
    QCOMPARE(treeLines(classes.tree()), QStringList({"[00]根", "  [I]甲"}));
    standOn(classes, QStringLiteral("00"));
    QCOMPARE(classes.appendSibling(), -1);
    QVERIFY(classes.save());
    QCOMPARE(levelCodes(database), QStringList({"00<:00", "0001<00:I"}));
  }

  // The tree follows adds, deletes, renames and renumbering of the rows, pending ones
  // included, and finds the node of a row and the row of a node.
  void treeFollowsTheRows_data() { testsupport::addEngineRows(); }
  void treeFollowsTheRows() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addClasses(database, {{"00", "", "00", "根"}, {"0001", "00", "01", "甲"}, {"0002", "00", "02", "乙"}});
    BookClassRegister classes(database);
    classes.open();
    ClassTreeModel& tree = classes.tree();
    int inserted = 0;
    int removed = 0;
    int resets = 0;
    connect(&tree, &QAbstractItemModel::rowsInserted, this, [&] { ++inserted; });
    connect(&tree, &QAbstractItemModel::rowsRemoved, this, [&] { ++removed; });
    connect(&tree, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
    standOn(classes, QStringLiteral("0001"));
    const int row = classes.appendChild();
    QCOMPARE(treeLines(tree), QStringList({"[00]根", "  [01]甲", "    [0101]NoName", "  [02]乙"}));
    QCOMPARE(tree.rowOf(tree.indexOfRow(row)), row);
    QCOMPARE(tree.indexOfRow(row).parent(), tree.indexOfRow(rowOfCode(classes, QStringLiteral("0001"))));
    classes.classes().setValue(row, QStringLiteral("Name"), QStringLiteral("新"));
    QCOMPARE(treeLines(tree), QStringList({"[00]根", "  [01]甲", "    [0101]新", "  [02]乙"}));
    QCOMPARE(classes.deleteCurrent(), QString());
    QCOMPARE(treeLines(tree), QStringList({"[00]根", "  [01]甲", "  [02]乙"}));
    QCOMPARE(inserted, 1);
    QCOMPARE(removed, 1);
    QCOMPARE(resets, 0);
  }

  // The picker's list is read once; what a caller takes is read again: the present level code
  // of a class renumbered since, and nothing for a class deleted since.
  void pickerTakesThePresentClass_data() { testsupport::addEngineRows(); }
  void pickerTakesThePresentClass() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addClasses(database, {{"00", "", "00", "根"}, {"0001", "00", "01", "甲"}});
    admin::BookClassChoice choice(database);
    choice.open();
    addClasses(database, {{"0002", "00", "02", "乙"}});
    QCOMPARE(treeLines(choice.tree()), QStringList({"[00]根", "  [01]甲"}));
    choice.classes().setCurrentRow(1);
    database.execute(QStringLiteral("UPDATE BookTypeDetail SET LvCode = '0009' WHERE LvCode = '0001'"));
    QVERIFY(choice.takeCurrent());
    QCOMPARE(choice.chosenId().toInt(), classId(database, QStringLiteral("0009")));
    QCOMPARE(choice.chosenLvCode(), QStringLiteral("0009"));
    database.execute(QStringLiteral("DELETE FROM BookTypeDetail WHERE LvCode = '0009'"));
    QVERIFY(!choice.takeCurrent());
    QVERIFY(choice.chosenId().isNull());
  }
};

QTEST_GUILESS_MAIN(TestBookClassRegister)
#include "tst_bookclassregister.moc"
