/*
 * Tests the level codes of the class tree, both on LevelCodeTree in memory and on BookTypeDetail
 * through the common functions that also move rows filed under a class in TSDA, TSDG and TSRK.
 * Trees are written as compact strings: classes parses them into nodes, insertClasses stores them,
 * and storedClasses and describe turn them back into the same form for comparison. A refused
 * operation must throw ClassTreeError and leave the stored or in-memory tree as it was.
 */
#include <QTest>

#include "common/ClassTree.h"
#include "common/ClassTreeError.h"
#include "common/LevelCodeTree.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/TestDatabase.h"

using common::ClassNode;
using common::ClassTreeError;
using common::LevelCodeTree;
using db::Query;

namespace {

// "00/ 0001/00 000101/0001": level code and parent code of each class, ids counting from 1.
QList<ClassNode> classes(const QString& description) {
  // Ids follow entry order, and the code is the level code without its first two characters, so
  // "000101/0001" becomes id n, code "0101" and parent "0001"; an entry with nothing after the
  // slash has an empty parent.
  QList<ClassNode> nodes;
  for (const QString& entry : description.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString lvCode = entry.section(QLatin1Char('/'), 0, 0);
    nodes.append(
        {static_cast<int>(nodes.size()) + 1, lvCode, entry.section(QLatin1Char('/'), 1, 1), lvCode.mid(2)});
  }
  return nodes;
}

// The inverse of classes: it yields the same string for nodes it parsed.
QString describe(const QList<ClassNode>& nodes) {
  QStringList entries;
  for (const ClassNode& node : nodes) entries.append(node.lvCode + QLatin1Char('/') + node.parentLvCode);
  return entries.join(QLatin1Char(' '));
}

// An empty parent is stored as a null of string type, not as an empty string; each name is 分类
// followed by the id.
void insertClasses(const db::Database& database, const QString& description) {
  for (const ClassNode& node : classes(description))
    Query(database,
          QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) VALUES (?, ?, ?, ?)"))
        .add(node.lvCode)
        .add(node.parentLvCode.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                         : QVariant(node.parentLvCode))
        .add(node.code)
        .add(QStringLiteral("分类%1").arg(node.id))
        .exec();
}

// Rows come back in id order, which is the order of the description. A code that no longer equals
// the level code without its first two characters returns a marker string, so any comparison
// fails.
QString storedClasses(const db::Database& database) {
  Query query(database,
              QStringLiteral("SELECT Id, LvCode, ParentLvCode, Code FROM BookTypeDetail ORDER BY Id"));
  query.exec();
  QStringList entries;
  while (query.next()) {
    const QString lvCode = query.text(QStringLiteral("LvCode"));
    if (query.text(QStringLiteral("Code")) != lvCode.mid(2))
      return QStringLiteral("class number out of step");
    entries.append(lvCode + QLatin1Char('/') + query.text(QStringLiteral("ParentLvCode")));
  }
  return entries.join(QLatin1Char(' '));
}

// Runs addCase once per engine, so each row name starts with "sqlite:" or "postgres:".
template <typename AddCase>
void forEachEngine(AddCase addCase) {
  for (const char* engine : {"sqlite", "postgres"}) addCase(engine);
}

// With two digits added a child would be 21 characters; the 18-character parent below yields a
// 20-character child that is accepted.
const QString kNineteen = QStringLiteral("0001010101010101010");  // a parent too long for children

}  // namespace

class TestClassTree : public QObject {
  Q_OBJECT

 private slots:
  void nextChildLvCode_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<int>("ignoredId");
    QTest::addColumn<QString>("parent");
    // An expected value that is empty means the call must throw ClassTreeError.
    QTest::addColumn<QString>("expected");  // empty: refused
    QTest::newRow("one past the largest, gaps not reused") << "00/ 0001/00 0003/00" << 0 << "00"
                                                           << "0004";
    QTest::newRow("first child") << "00/ 0001/00" << 0 << "0001"
                                 << "000101";
    QTest::newRow("first child of the root") << "00/" << 0 << "00"
                                             << "0001";
    // Id 3 is "0003"; ignoring it leaves 0001 as the largest, so the next is 0002.
    QTest::newRow("ignored node does not count") << "00/ 0001/00 0003/00" << 3 << "00"
                                                 << "0002";
    QTest::newRow("parent given with blanks") << "00/ 0001/00" << 0 << " 00 "
                                              << "0002";
    // 0002 is filed under 0001 yet still blocks that code under the root.
    QTest::newRow("code held under another parent is skipped") << "00/ 0001/00 0002/0001" << 0 << "00"
                                                               << "0003";
    QTest::newRow("after 98 comes 99") << "00/ 0098/00" << 0 << "00"
                                       << "0099";
    QTest::newRow("no ending past 99") << "00/ 0099/00" << 0 << "00"
                                       << "";
    QTest::newRow("ending that is not two digits") << "00/ 00A1/00" << 0 << "00"
                                                   << "";
    QTest::newRow("child filling the code column") << "" << 0 << "000101010101010101"
                                                   << "00010101010101010101";
    QTest::newRow("code column full") << "" << 0 << kNineteen << "";
  }
  void nextChildLvCode() {
    QFETCH(QString, tree);
    QFETCH(int, ignoredId);
    QFETCH(QString, parent);
    QFETCH(QString, expected);
    // The tree is built from the description alone; no database is involved.
    const LevelCodeTree codes(classes(tree));
    if (expected.isEmpty())
      QVERIFY_THROWS_EXCEPTION(ClassTreeError, codes.nextChildLvCode(ignoredId, parent));
    else
      QCOMPARE(codes.nextChildLvCode(ignoredId, parent), expected);
  }

  void rebuildLvCodes_data() {
    QTest::addColumn<QString>("before");
    // After empty means refused; changed counts the nodes whose level code changed.
    QTest::addColumn<QString>("after");  // empty: refused, nothing changes
    QTest::addColumn<int>("changed");
    forEachEngine([&](const char* engine) {
      QTest::addRow("%s:all in order", engine) << "00/ 0001/00 000101/0001 0002/00"
                                               << "00/ 0001/00 000101/0001 0002/00" << 0;
      // 0105 is renumbered after 000101 into 000102, and its child and grandchild follow as
      // 00010201 and 0001020101: three changed.
      QTest::addRow("%s:misplaced node and its subtree", engine)
          << "00/ 0001/00 000101/0001 0105/0001 010501/0105 01050101/010501"
          << "00/ 0001/00 000101/0001 000102/0001 00010201/000102 0001020101/00010201" << 3;
      QTest::addRow("%s:too deep under its parent", engine)
          << "00/ 0001/00 00010203/0001 0001020301/00010203 0001020302/00010203"
          << "00/ 0001/00 000101/0001 00010101/000101 00010102/000101" << 3;
      // 0007 becomes 000101, and its children 000703 and 000709 become 00010101 and 00010102,
      // closing the gaps.
      QTest::addRow("%s:children renumbered closing their gaps", engine)
          << "00/ 0001/00 0007/0001 000703/0007 000709/0007"
          << "00/ 0001/00 000101/0001 00010101/000101 00010102/000101" << 3;
      QTest::addRow("%s:class that is its own parent", engine) << "00/ 0001/0001 000101/0001"
                                                               << "" << 0;
      QTest::addRow("%s:two classes each other's parent", engine) << "00/ 0001/0002 0002/0001"
                                                                  << "" << 0;
      QTest::addRow("%s:subtree too deep to follow", engine)
          << "00/ 000101010101010101/0001010101010101 0002/000101010101010101 000201/0002"
          << "" << 0;
    });
  }
  void rebuildLvCodes() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, changed);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    insertClasses(database, before);
    // A refusal must leave the stored rows as inserted and no transaction open.
    if (after.isEmpty()) {
      QVERIFY_THROWS_EXCEPTION(ClassTreeError, common::RebuildLvCodes(database));
      QCOMPARE(storedClasses(database), describe(classes(before)));
      QCOMPARE(database.transactionDepth(), 0);
      return;
    }
    QCOMPARE(common::RebuildLvCodes(database), changed);
    QCOMPARE(storedClasses(database), after);
  }

  // Renumbering classes moves their books, orders and accession rows with them.
  void rowsFiledUnderAClassFollowIt_data() { testsupport::addEngineRows(); }
  void rowsFiledUnderAClassFollowIt() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Ids 1 to 5 are 00, 0001, 0105, 010501 and 0002, and the TypeId values below refer to these
    // ids.
    insertClasses(database, "00/ 0001/00 0105/0001 010501/0105 0002/00");
    const auto file = [&](const char* table, int typeId, const QString& typeCode) {
      Query(database, QStringLiteral("INSERT INTO %1 (Name, TypeId, TypeCode) VALUES ('书', ?, ?)")
                          .arg(QLatin1String(table)))
          .add(typeId)
          .add(typeCode)
          .exec();
    };
    file("TSDA", 3, "0105");
    file("TSDA", 4, "010501");
    file("TSDA", 5, "0002");
    file("TSDG", 4, "010501");
    file("TSRK", 3, "0105");

    // Only 0105 and its child move, to 000101 and 00010101.
    QCOMPARE(common::RebuildLvCodes(database), 2);

    for (const char* table : {"TSDA", "TSDG", "TSRK"}) {
      Query query(database, QStringLiteral("SELECT TypeId, TypeCode FROM %1").arg(QLatin1String(table)));
      query.exec();
      while (query.next()) {
        const QString expected =
            QStringList{"", "00", "0001", "000101", "00010101", "0002"}.at(query.integer("TypeId"));
        QCOMPARE(query.text("TypeCode"), expected);
      }
    }
  }

  // However many classes move at once, each class's rows take its own code and no other
  // class's rows change: the classes reach the database in groups of several sizes.
  void everyMovedClassTakesItsOwnRows_data() {
    QTest::addColumn<int>("moved");
    forEachEngine([&](const char* engine) {
      for (const int moved : {1, 3, 300}) QTest::addRow("%s:%d classes", engine, moved) << moved;
    });
  }
  // Every row starts with TypeCode '99', and the class after the moved ones is left out, so its
  // rows must keep '99'.
  void everyMovedClassTakesItsOwnRows() {
    QFETCH(int, moved);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto newCode = [](int classId) {
      // Class 7 gets "000007".
      return QStringLiteral("00%1").arg(classId, 4, 10, QLatin1Char('0'));
    };
    const int unmoved = moved + 1;
    {
      // Rows for all three tables go in within one transaction before anything moves.
      db::Transaction transaction(database);
      for (const char* table : {"TSDA", "TSDG", "TSRK"})
        for (int classId = 1; classId <= unmoved; ++classId)
          Query(database, QStringLiteral("INSERT INTO %1 (Name, TypeId, TypeCode) VALUES ('书', ?, '99')")
                              .arg(QLatin1String(table)))
              .add(classId)
              .exec();
      transaction.commit();
    }
    QList<ClassNode> classes;
    for (int classId = 1; classId <= moved; ++classId) classes.append({classId, newCode(classId), {}, {}});

    common::MoveFiledRows(database, classes);

    for (const char* table : {"TSDA", "TSDG", "TSRK"}) {
      Query query(database, QStringLiteral("SELECT TypeId, TypeCode FROM %1").arg(QLatin1String(table)));
      query.exec();
      int rows = 0;
      while (query.next()) {
        const int classId = query.integer("TypeId");
        QCOMPARE(query.text("TypeCode"), classId == unmoved ? QStringLiteral("99") : newCode(classId));
        ++rows;
      }
      // Every class, moved or not, still has exactly one row in each table.
      QCOMPARE(rows, unmoved);
    }
  }

  void recodeChildren_data() { testsupport::addEngineRows(); }
  void recodeChildren() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    insertClasses(database, "00/ 0001/00 000101/0001 00010101/000101 000102/0001 0002/00 000201/0002");
    // Moving children onto their own parent changes nothing.
    QCOMPARE(common::RecodeChildren(database, "0001", "0001"), 0);
    // The three descendants of 0001 go under 0002 after its existing 000201: 000101 becomes
    // 000202, 000102 becomes 000203 and 00010101 becomes 00020201.
    QCOMPARE(common::RecodeChildren(database, "0001", "0002"), 3);
    QCOMPARE(storedClasses(database),
             QStringLiteral("00/ 0001/00 000202/0002 00020201/000202 000203/0002 0002/00 000201/0002"));
    QVERIFY(!common::HasChildNodes(database, "0001"));
    QVERIFY(common::HasChildNodes(database, "0002"));
    // Blanks around the code are ignored.
    QVERIFY(common::HasChildNodes(database, " 000202 "));
    QVERIFY(!common::HasChildNodes(database, "000201"));
    // 000201 to 000203 are taken, so 000204 comes next; 0001 has no children left and starts again
    // at 000101.
    QCOMPARE(common::NextChildLvCode(database, 0, "0002"), QStringLiteral("000204"));
    QCOMPARE(common::NextChildLvCode(database, 0, "0001"), QStringLiteral("000101"));
  }

  // The tree in memory keeps its state when an operation is refused.
  void refusedChangeLeavesTheTree() {
    // 0001 and 0002 are each other's parent, which rebuildLvCodes refuses.
    LevelCodeTree tree(classes("00/ 0001/0002 0002/0001 0003/00"));
    const QString before = describe(tree.nodes());
    QVERIFY_THROWS_EXCEPTION(ClassTreeError, tree.rebuildLvCodes());
    QCOMPARE(describe(tree.nodes()), before);
    QVERIFY(tree.changedNodes().isEmpty());
  }
};

// No widgets are used, so no GUI application is started.
QTEST_GUILESS_MAIN(TestClassTree)
#include "tst_classtree.moc"
