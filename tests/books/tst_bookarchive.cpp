/*
 * Tests the book archive model without a GUI on each engine: a class tree read from BookTypeDetail
 * and a list of books from TSDA for the chosen class and everything below it. Helpers insert
 * classes whose level codes extend the parent's code by two digits, insert books tied to a class
 * by both TypeId and TypeCode, and choose a class as the tree does: they set the class list's
 * current row and then call chooseClass. Archives must be opened before a class is chosen, and a
 * class chosen before append or removeCurrent. Several tests change a book from a second
 * connection between an edit and the save, to check how saves treat changes made elsewhere.
 */
#include <QTest>

#include "books/archive/BookArchive.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/TestDatabase.h"

using books::BookArchive;
using books::BookArchiveKind;
using db::Query;

namespace {

// The root, a parent class with one leaf below it, and a second leaf under the root.
void addClasses(const db::Database& database) {
  // Each row is level code, parent level code, code and name. The leaves are 000101 and 0002; 00
  // and 0001 have classes below them.
  const QList<QStringList> classes = {{"00", "", "A", "总类"},
                                      {"0001", "00", "I", "文学"},
                                      {"000101", "0001", "I2", "小说"},
                                      {"0002", "00", "K", "历史"}};
  for (const QStringList& row : classes)
    Query(database, QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) "
                                   "VALUES (?, ?, ?, ?)"))
        .add(row[0])
        .add(row[1].isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(row[1]))
        .add(row[2])
        .add(row[3])
        .exec();
}

int classId(const db::Database& database, const QString& lvCode) {
  return Query(database, QStringLiteral("SELECT Id FROM BookTypeDetail WHERE LvCode = ?"))
      .add(lvCode)
      .scalar()
      .toInt();
}

// Code and BarCode both take the barcode; the class is given as both its Id and its level code,
// and five copies are held. RETURNING returns the new key.
int addBook(const db::Database& database, const QString& barCode, const QString& name,
            const QString& lvCode) {
  return Query(database, QStringLiteral("INSERT INTO TSDA (Code, BarCode, Name, TypeId, TypeCode, KCZL) "
                                        "VALUES (?, ?, ?, ?, ?, 5) RETURNING ID"))
      .add(barCode)
      .add(barCode)
      .add(name)
      .add(classId(database, lvCode))
      .add(lvCode)
      .scalar()
      .toInt();
}

QVariant bookValue(const db::Database& database, int id, const QString& field) {
  // The column name is put straight into the SQL text; only column names written in these tests
  // are passed.
  return Query(database, QStringLiteral("SELECT %1 FROM TSDA WHERE ID = ?").arg(field)).add(id).scalar();
}

// Row of the class in the archive's class list, or -1 if no row has that level code.
int classRow(BookArchive& archive, const QString& lvCode) {
  platform::BatchTable& classes = archive.classes();
  for (int row = 0; row < classes.rowCount(); ++row)
    if (classes.value(row, QStringLiteral("LvCode")).toString() == lvCode) return row;
  return -1;
}

// Chooses the class as the tree does: its row becomes the class list's current row.
BookArchive::ClassChange choose(BookArchive& archive, const QString& lvCode) {
  // The current row is set first, as the tree does; when chooseClass fails to save, it must move
  // the current row back to the earlier class.
  const int row = classRow(archive, lvCode);
  archive.classes().setCurrentRow(row);
  return archive.chooseClass(row);
}

// More books than a long list shows at first, in two classes, their keys in the reverse order
// of their barcodes. Returns the barcodes in the list's order: by class, then barcode.
QStringList addManyBooks(const db::Database& database, int count) {
  // Books alternate between the two classes: even i goes to 0002, odd i to 000101.
  const QStringList lvCodes{QStringLiteral("0002"), QStringLiteral("000101")};
  // A single transaction for all the inserts.
  db::Transaction transaction(database);
  for (int i = 0; i < count; ++i)
    Query(database, QStringLiteral("INSERT INTO TSDA (Code, BarCode, Name, TypeId, TypeCode) "
                                   "SELECT ?, ?, '书', Id, LvCode FROM BookTypeDetail WHERE LvCode = ?"))
        .add(QString::number(i))
        .add(QStringLiteral("B%1").arg(count - i, 4, 10, QLatin1Char('0')))
        .add(lvCodes.at(i % 2))
        .exec();
  transaction.commit();
  QStringList listed;
  // Class 000101 is listed before 0002, and within each class barcodes rise, so i falls. For 700
  // books: B0001 (i 699), B0003, …, then B0002 (i 698), B0004, ….
  for (const QString& lvCode : {lvCodes.at(1), lvCodes.at(0)})
    for (int i = count - 1; i >= 0; --i)
      if (lvCodes.at(i % 2) == lvCode)
        listed.append(QStringLiteral("B%1").arg(count - i, 4, 10, QLatin1Char('0')));
  return listed;
}

// Barcodes in the archive's current row order.
QStringList barCodes(const BookArchive& archive) {
  QStringList codes;
  const platform::BatchTable& books = archive.books();
  for (int row = 0; row < books.rowCount(); ++row)
    codes.append(books.value(row, QStringLiteral("BarCode")).toString());
  return codes;
}

}  // namespace

class BookArchiveTest : public QObject {
  Q_OBJECT

 private slots:
  void classListsItsWholeSubtree_data() { testsupport::addEngineRows(); }
  void classListsItsWholeSubtree();
  void bookAddedUnderLeafIsListedUnderLeafAndRoot_data() { testsupport::addEngineRows(); }
  void bookAddedUnderLeafIsListedUnderLeafAndRoot();
  void addingNeedsALeafClass_data() { testsupport::addEngineRows(); }
  void addingNeedsALeafClass();
  void classChoiceOfABookSetsItsLevelCode_data() { testsupport::addEngineRows(); }
  void classChoiceOfABookSetsItsLevelCode();
  void conditionStaysForLaterClasses_data() { testsupport::addEngineRows(); }
  void conditionStaysForLaterClasses();
  void rejectedConditionKeepsTheOneInForce_data() { testsupport::addEngineRows(); }
  void rejectedConditionKeepsTheOneInForce();
  void saveKeepsCountersChangedAtADesk_data() { testsupport::addEngineRows(); }
  void saveKeepsCountersChangedAtADesk();
  void failedSaveOnClassChangeKeepsClassAndRows_data() { testsupport::addEngineRows(); }
  void failedSaveOnClassChangeKeepsClassAndRows();
  void deletionRefusedWhileLentOrReserved_data();
  void deletionRefusedWhileLentOrReserved();
  void loanMadeAfterDeletionFailsTheSave_data() { testsupport::addEngineRows(); }
  void loanMadeAfterDeletionFailsTheSave();
  void queryWindowJoinsTheClassAndReadsOnly_data() { testsupport::addEngineRows(); }
  void rootListsEveryBookByClassAndBarcode_data();
  void rootListsEveryBookByClassAndBarcode();
  void queryWindowJoinsTheClassAndReadsOnly();
};

void BookArchiveTest::classListsItsWholeSubtree() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  addBook(fixture.database(), QStringLiteral("B2"), QStringLiteral("红楼梦"), QStringLiteral("000101"));
  addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  BookArchive archive(fixture.database(), BookArchiveKind::archiveRegister());
  archive.open();
  // 0001 lists its whole subtree, so B2 from 000101 appears but not B1 from 0002.
  QCOMPARE(choose(archive, QStringLiteral("0001")), BookArchive::ClassChange::Listed);
  QCOMPARE(barCodes(archive), QStringList{QStringLiteral("B2")});
  QCOMPARE(choose(archive, QStringLiteral("00")), BookArchive::ClassChange::Listed);
  // At the root, B2 comes before B1 because class 000101 sorts before class 0002.
  QCOMPARE(barCodes(archive), (QStringList{QStringLiteral("B2"), QStringLiteral("B1")}));  // by class code
  // In the register, KCZL is labelled 馆藏总量; the query window labels it differently.
  QCOMPARE(archive.books().displayLabel(archive.books().columnOf(QStringLiteral("KCZL"))),
           QStringLiteral("馆藏总量"));
  QCOMPARE(archive.books().value(0, QStringLiteral("TypeName")).toString(), QStringLiteral("小说"));
  QCOMPARE(archive.books().value(0, QStringLiteral("TypeBM")).toString(), QStringLiteral("I2"));
}

void BookArchiveTest::bookAddedUnderLeafIsListedUnderLeafAndRoot() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  BookArchive archive(fixture.database(), BookArchiveKind::archiveRegister());
  archive.open();
  choose(archive, QStringLiteral("000101"));
  // Appending works only under a leaf, hence 000101.
  QCOMPARE(archive.append(), BookArchive::Addition::Added);
  platform::BatchTable& books = archive.books();
  const int row = books.currentRow();
  QVERIFY(books.setValue(row, QStringLiteral("BarCode"), QStringLiteral("T001")));
  QVERIFY(books.setValue(row, QStringLiteral("Name"), QStringLiteral("呐喊")));
  QVERIFY2(archive.save(), qPrintable(books.lastError()));

  BookArchive again(fixture.database(), BookArchiveKind::archiveRegister());
  again.open();
  // A second archive reads the stored book back; it is listed under its leaf and under the root.
  for (const char* lvCode : {"000101", "00"}) {
    choose(again, QString::fromLatin1(lvCode));
    QCOMPARE(barCodes(again), QStringList{QStringLiteral("T001")});
  }
  const int id = again.books().value(0, QStringLiteral("ID")).toInt();
  // The counters are left to the column defaults.
  QCOMPARE(bookValue(fixture.database(), id, QStringLiteral("JYSL")).toInt(), 0);
  // KCZL is also 0, although the helper's own inserts set 5.
  QCOMPARE(bookValue(fixture.database(), id, QStringLiteral("KCZL")).toInt(), 0);
  // The new book takes the class chosen when it was appended.
  QCOMPARE(bookValue(fixture.database(), id, QStringLiteral("TypeId")).toInt(),
           classId(fixture.database(), QStringLiteral("000101")));
}

void BookArchiveTest::addingNeedsALeafClass() {
  LIBRARY_TEST_DATABASE(fixture);
  BookArchive empty(fixture.database(), BookArchiveKind::archiveRegister());
  empty.open();
  // With no classes at all there is nowhere to add a book.
  QCOMPARE(empty.append(), BookArchive::Addition::NoClass);

  addClasses(fixture.database());
  BookArchive archive(fixture.database(), BookArchiveKind::archiveRegister());
  archive.open();
  for (const char* parent : {"00", "0001"}) {
    choose(archive, QString::fromLatin1(parent));
    // Classes with children refuse an addition, and neither attempt leaves a change pending.
    QCOMPARE(archive.append(), BookArchive::Addition::NotLeaf);
  }
  QVERIFY(!archive.hasPendingChanges());
}

void BookArchiveTest::classChoiceOfABookSetsItsLevelCode() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  const int id =
      addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  BookArchive archive(fixture.database(), BookArchiveKind::archiveRegister());
  archive.open();
  choose(archive, QStringLiteral("00"));
  // Any class, one with classes below it too.
  QVERIFY(archive.books().setValue(0, QStringLiteral("TypeId"),
                                   classId(fixture.database(), QStringLiteral("0001"))));
  // The level code follows the new TypeId in the row itself, before any save.
  QCOMPARE(archive.books().value(0, QStringLiteral("TypeCode")).toString(), QStringLiteral("0001"));
  QVERIFY(archive.save());
  QCOMPARE(bookValue(fixture.database(), id, QStringLiteral("TypeCode")).toString(), QStringLiteral("0001"));
}

void BookArchiveTest::conditionStaysForLaterClasses() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  addBook(fixture.database(), QStringLiteral("B2"), QStringLiteral("中国通史"), QStringLiteral("0002"));
  addBook(fixture.database(), QStringLiteral("B3"), QStringLiteral("红楼梦"), QStringLiteral("000101"));
  addBook(fixture.database(), QStringLiteral("B4"), QStringLiteral("三国演义"), QStringLiteral("0002"));
  BookArchive archive(fixture.database(), BookArchiveKind::archiveRegister());
  archive.open();
  choose(archive, QStringLiteral("000101"));
  // The condition finds nothing in 000101, but it stays in force, so switching to 0002 lists only
  // the two names that contain 史.
  QVERIFY(archive.applyCondition(QStringLiteral("Name like '%史%'")));
  QCOMPARE(barCodes(archive), QStringList());
  choose(archive, QStringLiteral("0002"));
  QCOMPARE(barCodes(archive), (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
  // An empty condition lifts it.
  QVERIFY(archive.applyCondition(QString()));
  // With the condition lifted, 0002 shows all three of its books.
  QCOMPARE(barCodes(archive).size(), 3);
}

void BookArchiveTest::rejectedConditionKeepsTheOneInForce() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  addBook(fixture.database(), QStringLiteral("B4"), QStringLiteral("三国演义"), QStringLiteral("0002"));
  BookArchive archive(fixture.database(), BookArchiveKind::archiveRegister());
  archive.open();
  choose(archive, QStringLiteral("0002"));
  QVERIFY(archive.applyCondition(QStringLiteral("Name like '%史%'")));
  // A condition that cannot be run leaves the book list closed, while the earlier condition stays
  // in force and is used again when the root is chosen: only B1.
  QVERIFY(!archive.applyCondition(QStringLiteral("NoSuchColumn = 1")));
  QVERIFY(!archive.books().isOpen());
  QCOMPARE(archive.currentCondition(), QStringLiteral("Name like '%史%'"));
  choose(archive, QStringLiteral("00"));
  QCOMPARE(barCodes(archive), QStringList{QStringLiteral("B1")});
}

void BookArchiveTest::saveKeepsCountersChangedAtADesk() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  const int id =
      addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  BookArchive archive(fixture.database(), BookArchiveKind::archiveRegister());
  archive.open();
  choose(archive, QStringLiteral("0002"));
  // Only the name is edited here; the counters are left alone.
  QVERIFY(archive.books().setValue(0, QStringLiteral("Name"), QStringLiteral("史记（全本）")));
  // A desk lends a copy meanwhile.
  Query(fixture.openAnother(),
        QStringLiteral("UPDATE TSDA SET JYSL = JYSL + 1, JYCS = JYCS + 1 WHERE ID = ?"))
      .add(id)
      .exec();
  // The save writes the name but keeps the counters that the other connection raised to 1.
  QVERIFY(archive.save());
  QCOMPARE(bookValue(fixture.database(), id, QStringLiteral("Name")).toString(),
           QStringLiteral("史记（全本）"));
  QCOMPARE(bookValue(fixture.database(), id, QStringLiteral("JYSL")).toInt(), 1);
  QCOMPARE(bookValue(fixture.database(), id, QStringLiteral("JYCS")).toInt(), 1);
}

void BookArchiveTest::failedSaveOnClassChangeKeepsClassAndRows() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  const int id =
      addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  BookArchive archive(fixture.database(), BookArchiveKind::archiveRegister());
  archive.open();
  choose(archive, QStringLiteral("0002"));
  QVERIFY(archive.books().setValue(0, QStringLiteral("KCZL"), 6));
  // Another workstation changed the copies held meanwhile: this save must fail.
  Query(fixture.openAnother(), QStringLiteral("UPDATE TSDA SET KCZL = 7 WHERE ID = ?")).add(id).exec();

  // Changing class tries to save the pending edit first; when that fails, the class, its current
  // row and the edit all stay, and the stored value from elsewhere is untouched.
  QCOMPARE(choose(archive, QStringLiteral("0001")), BookArchive::ClassChange::SaveFailed);
  QCOMPARE(archive.currentTypeCode(), QStringLiteral("0002"));
  QCOMPARE(archive.classes().currentRow(), classRow(archive, QStringLiteral("0002")));
  QVERIFY(archive.hasPendingChanges());
  QCOMPARE(archive.books().value(0, QStringLiteral("KCZL")).toInt(), 6);
  QCOMPARE(bookValue(fixture.database(), id, QStringLiteral("KCZL")).toInt(), 7);
}

void BookArchiveTest::deletionRefusedWhileLentOrReserved_data() {
  QTest::addColumn<QString>("counters");
  QTest::addColumn<bool>("refused");
  for (const char* engine : {"sqlite", "postgres"}) {
    // A book on loan (JYSL) or reserved (YYSL) cannot be removed; a nonzero JYCS alone does not
    // block removal.
    QTest::addRow("%s:on loan", engine) << "JYSL = 1" << true;
    QTest::addRow("%s:reserved", engine) << "YYSL = 1" << true;
    QTest::addRow("%s:on the shelf", engine) << "JYCS = 9" << false;
  }
}

void BookArchiveTest::deletionRefusedWhileLentOrReserved() {
  QFETCH(QString, counters);
  QFETCH(bool, refused);
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  const int id =
      addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  Query(fixture.database(), QStringLiteral("UPDATE TSDA SET %1 WHERE ID = ?").arg(counters)).add(id).exec();
  BookArchive archive(fixture.database(), BookArchiveKind::archiveRegister());
  archive.open();
  choose(archive, QStringLiteral("0002"));
  QCOMPARE(archive.removeCurrent(),
           refused ? BookArchive::Removal::OnLoanOrReserved : BookArchive::Removal::Removed);
  // The save succeeds either way; a refused removal leaves the row stored.
  QVERIFY(archive.save());
  QCOMPARE(Query(fixture.database(), QStringLiteral("SELECT COUNT(*) FROM TSDA")).scalar().toInt(),
           refused ? 1 : 0);
}

void BookArchiveTest::loanMadeAfterDeletionFailsTheSave() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  const int id =
      addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  BookArchive archive(fixture.database(), BookArchiveKind::archiveRegister());
  archive.open();
  choose(archive, QStringLiteral("0002"));
  QCOMPARE(archive.removeCurrent(), BookArchive::Removal::Removed);
  // The loan is made from another connection after the removal was allowed, so the save fails, the
  // removal stays pending and the row is kept.
  Query(fixture.openAnother(), QStringLiteral("UPDATE TSDA SET JYSL = 1 WHERE ID = ?")).add(id).exec();
  QVERIFY(!archive.save());
  QVERIFY(archive.hasPendingChanges());
  QCOMPARE(Query(fixture.database(), QStringLiteral("SELECT COUNT(*) FROM TSDA")).scalar().toInt(), 1);
}

void BookArchiveTest::queryWindowJoinsTheClassAndReadsOnly() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  addBook(fixture.database(), QStringLiteral("B3"), QStringLiteral("红楼梦"), QStringLiteral("000101"));
  BookArchive archive(fixture.database(), BookArchiveKind::archiveQuery());
  archive.open();
  choose(archive, QStringLiteral("00"));
  platform::BatchTable& books = archive.books();
  // The query kind joins the class and shows it as code in brackets plus name, under the column
  // typeName.
  QCOMPARE(books.value(0, QStringLiteral("typeName")).toString(), QStringLiteral("[I2]小说"));
  QCOMPARE(books.displayLabel(books.columnOf(QStringLiteral("typeName"))), QStringLiteral("分类名称"));
  QCOMPARE(books.displayLabel(books.columnOf(QStringLiteral("KCZL"))), QStringLiteral("库存总量"));
  // The query kind accepts no edits.
  QVERIFY(!books.setValue(0, QStringLiteral("Name"), QStringLiteral("x")));
  QVERIFY(archive.applyCondition(QStringLiteral("a.Name like '%史%'")));
  QCOMPARE(barCodes(archive), QStringList{QStringLiteral("B1")});
  // The class name only the statement's select list gives is as usable as the book's columns,
  // as the editor writes it (with the prefix) and without it.
  QVERIFY2(archive.applyCondition(QStringLiteral(" a.typeName  like '%小说%'")),
           qPrintable(archive.lastError()));
  QCOMPARE(barCodes(archive), QStringList{QStringLiteral("B3")});
  QVERIFY2(archive.applyCondition(QStringLiteral("typeName = '[K]历史' OR a.Name = '红楼梦'")),
           qPrintable(archive.lastError()));
  // Both branches of the OR match; B3 comes first because its class 000101 sorts before 0002.
  QCOMPARE(barCodes(archive), (QStringList{QStringLiteral("B3"), QStringLiteral("B1")}));
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(BookArchiveTest)
#include "tst_bookarchive.moc"

void BookArchiveTest::rootListsEveryBookByClassAndBarcode_data() {
  QTest::addColumn<bool>("editable");
  for (const char* engine : {"sqlite", "postgres"}) {
    // The same listing is checked for the register and for the query window.
    QTest::addRow("%s:register", engine) << true;
    QTest::addRow("%s:query window", engine) << false;
  }
}

// The root needs no class to be looked up: its first rows show while the rest come (SQLite
// reads them by key and orders them as the list's index does).
void BookArchiveTest::rootListsEveryBookByClassAndBarcode() {
  QFETCH(bool, editable);
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  // 700 books, more than the list shows at first.
  const QStringList listed = addManyBooks(fixture.database(), 700);
  BookArchive archive(fixture.database(),
                      editable ? BookArchiveKind::archiveRegister() : BookArchiveKind::archiveQuery());
  archive.open();
  QCOMPARE(choose(archive, QStringLiteral("00")), BookArchive::ClassChange::Listed);
  platform::BatchTable& books = archive.books();
  // The list is still reading after the class is chosen; whatever rows are there so far must match
  // the start of the expected order.
  QVERIFY(books.isReading());
  QCOMPARE(barCodes(archive), listed.mid(0, books.rowCount()));
  // A sort reads the rest first.
  books.setSortKeys({platform::SortKey{books.columnOf(QStringLiteral("Code")), Qt::AscendingOrder}});
  QCOMPARE(books.rowCount(), listed.size());
  books.setSortKeys({});
  QCOMPARE(barCodes(archive), listed);
  // A class below the root is still looked up by its level code.
  choose(archive, QStringLiteral("0001"));
  // Books of 000101 come first in the list, so the 0001 subtree is the first half: 350 of the 700.
  QCOMPARE(barCodes(archive), listed.mid(0, listed.size() / 2));
}
