/*
 * Drives the book class editor and the class picker the way an operator would, through a main
 * window on each database engine. It then checks the tree, the grid, the prompts shown and the
 * rows stored. Each test seeds BookTypeDetail and TSDA with the helpers below, scripts the prompt
 * answers, opens the editor through Opened, and then clicks tree nodes, grid cells and buttons.
 * The tree helpers walk the model recursively, so a whole tree can be compared as indented text
 * lines. cleanup stops prompt scripting after every test, so that scripted answers do not carry
 * into the next one.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "admin/classes/ClassTreeView.h"
#include "admin/classes/TBookTypeForm.h"
#include "admin/classes/TChooseBookTypeForm.h"
#include "archivetools/import/TFromExcelForm.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"
#include "support/WhileShown.h"

using admin::ClassTreeView;
using admin::TBookTypeForm;
using platform::Prompt;
using platform::PromptAnswer;
using testsupport::GridUser;

namespace {

// Each entry is LvCode, parent LvCode, Code and Name, in that order, so each entry needs four
// items. An empty parent is bound as a null string variant, so the root's ParentLvCode is stored
// as NULL rather than empty text. Id is left to the table.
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

// Adds one TSDA row that points at the class by both its Id and its LvCode. If no class has that
// LvCode, the INSERT … SELECT matches nothing and adds no row.
void addBook(const db::Database& database, const QString& lvCode) {
  db::Query(database,
            QStringLiteral("INSERT INTO TSDA (TypeId, TypeCode) SELECT Id, LvCode FROM BookTypeDetail "
                           "WHERE LvCode = ?"))
      .add(lvCode)
      .exec();
}

// Snapshots the class table as one '|'-joined text per row, in Id order. A NULL parent is written
// as the word null, so it differs from an empty one; the seeded root, for example, gives
// "<Id>|00|null|00|根". Equal snapshots mean that no row changed, its Id included.
QStringList classRows(const db::Database& database) {
  QStringList rows;
  db::Query query(database, QStringLiteral("SELECT * FROM BookTypeDetail ORDER BY Id"));
  query.exec();
  while (query.next())
    rows << QStringList{query.text(QStringLiteral("Id")), query.text(QStringLiteral("LvCode")),
                        query.isNull(QStringLiteral("ParentLvCode"))
                            ? QStringLiteral("null")
                            : query.text(QStringLiteral("ParentLvCode")),
                        query.text(QStringLiteral("Code")), query.text(QStringLiteral("Name"))}
                .join(QLatin1Char('|'));
  return rows;
}

// Lists the tree depth-first, each parent before its children, with two spaces of indent per
// level. A root with one child, for example, gives "[00]NoName" and "  [01]NoName". Only column 0
// is read.
QStringList treeLines(const QAbstractItemModel* tree, const QModelIndex& parent = {}, int depth = 0) {
  QStringList lines;
  for (int row = 0; row < tree->rowCount(parent); ++row) {
    const QModelIndex node = tree->index(row, 0, parent);
    lines << QString(depth * 2, QLatin1Char(' ')) + node.data().toString();
    lines << treeLines(tree, node, depth + 1);
  }
  return lines;
}

// The node showing `text`, searched through the whole tree.
QModelIndex nodeOf(const QAbstractItemModel* tree, const QString& text, const QModelIndex& parent = {}) {
  for (int row = 0; row < tree->rowCount(parent); ++row) {
    const QModelIndex node = tree->index(row, 0, parent);
    if (node.data().toString() == text) return node;
    // Searches depth-first, so the first match in preorder wins. The invalid index returned at the
    // end means that no node shows the text.
    if (const QModelIndex below = nodeOf(tree, text, node); below.isValid()) return below;
  }
  return {};
}

// Is true when every node that has children is expanded, all the way down. Leaves are not checked,
// and an empty model gives true.
bool everyParentExpanded(const QTreeView* view, const QModelIndex& parent = {}) {
  const QAbstractItemModel* tree = view->model();
  for (int row = 0; row < tree->rowCount(parent); ++row) {
    const QModelIndex node = tree->index(row, 0, parent);
    if (tree->rowCount(node) > 0 && (!view->isExpanded(node) || !everyParentExpanded(view, node)))
      return false;
  }
  return true;
}

// A click on the node as the operator clicks it: it must be in sight.
void clickNode(QTreeView* view, const QString& text) {
  const QModelIndex node = nodeOf(view->model(), text);
  QVERIFY2(node.isValid(), qPrintable(text));
  // In a QTreeView, scrollTo opens any collapsed parents and brings the node into the viewport.
  // visualRect then gives the rectangle on screen, and the click at its centre lands on the node.
  view->scrollTo(node);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(node).center());
}

// Gives the label of the current node. When no node is current, the invalid index yields a null
// variant and so an empty string.
QString currentText(const QTreeView* view) {
  return view->currentIndex().data().toString();
}

}  // namespace

// Each test runs once for every row of its _data slot, and the rows cover sqlite and postgres.
class TestBookTypeWindow : public QObject {
  Q_OBJECT

 private:
  // A main window with the class editor open.
  struct Opened {
    // form is built from the values member, so values must stay declared before form. registerWith
    // runs before reopen so that the code M_TSLBWH can be opened, and the main form is sized and
    // shown first.
    explicit Opened(const db::Database& database)
        : form(values, database, shell::Edition::Standalone, QString()) {
      TBookTypeForm::registerWith(form);
      form.resize(1000, 700);
      form.show();
      reopen();
    }
    // Opens the editor anew through the window registry. If nothing is opened, the cast of a null
    // pointer leaves window null, which the tests check.
    void reopen() { window = static_cast<TBookTypeForm*>(form.windows().open(QStringLiteral("M_TSLBWH"))); }
    shell::ProgramValues values;
    shell::TBookMainForm form;
    TBookTypeForm* window = nullptr;
  };

 private slots:
  // QtTest calls this after every test function, a failed one too, so the scripting mode and any
  // unused answers never reach the next test.
  void cleanup() { Prompt::stopScripting(); }

  // On an empty class table: 添加下级分类 twice, 保存, reopen: the root with one child.
  void addingTwiceInAnEmptyTable_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("byKeys");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:buttons", engine) << QString::fromLatin1(engine) << false;
      QTest::addRow("%s:shortcuts", engine) << QString::fromLatin1(engine) << true;
    }
  }
  void addingTwiceInAnEmptyTable() {
    QFETCH(bool, byKeys);
    LIBRARY_TEST_DATABASE(fixture);
    // With no answers scripted, the test expects no prompt, and takeShown below confirms that none
    // appeared.
    Prompt::scriptAnswers({});
    Opened opened(fixture.database());
    TBookTypeForm* window = opened.window;
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("图书分类维护"));
    // The captions and shortcuts are checked first, because the keyboard branch below presses
    // Ctrl+Alt+A and Ctrl+S.
    QCOMPARE(window->AppendBrerBtn->text(), QStringLiteral("添加同级分类"));
    QCOMPARE(window->AppendBrerBtn->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    QCOMPARE(window->AppendSubBtn->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+A")));
    QCOMPARE(window->DelBtn->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    QCOMPARE(window->SaveBtn->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(window->CloseBtn->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    if (byKeys) {
      // Shortcuts only fire in an active window, so the test waits for activation and gives the
      // tree focus before any key is pressed.
      QVERIFY(QTest::qWaitForWindowActive(&opened.form));
      window->DeptdxDBTreeView->setFocus();
      // A shortcut presses its button a moment later, as a click shows.
      for (int rows = 1; rows <= 2; ++rows) {
        // Ctrl+Alt+A is AppendSubBtn's shortcut. Each press adds one grid row, so after press n
        // the count is n: first 1, then 2.
        QTest::keyClick(window->DeptdxDBTreeView, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
        QTRY_COMPARE(window->DBGridEh->model()->rowCount(), rows);
      }
      // Ctrl+S is SaveBtn's shortcut, and the wait ends once no row is left pending.
      QTest::keyClick(window->DeptdxDBTreeView, Qt::Key_S, Qt::ControlModifier);
      QTRY_VERIFY(!window->hasUnsavedRows());
    } else {
      // Clicks run their handlers at once, so this branch needs no waiting.
      QTest::mouseClick(window->AppendSubBtn, Qt::LeftButton);
      QTest::mouseClick(window->AppendSubBtn, Qt::LeftButton);
      QTest::mouseClick(window->SaveBtn, Qt::LeftButton);
    }
    QVERIFY(Prompt::takeShown().isEmpty());
    // Both branches end the same way: the second added class, [01]NoName, is current, and it is
    // grid row 1, the second of the two rows.
    QCOMPARE(currentText(window->DeptdxDBTreeView), QStringLiteral("[01]NoName"));
    QCOMPARE(window->DBGridEh->currentRow(), 1);
    QVERIFY(!window->hasUnsavedRows());
    // Closing with nothing pending asks nothing. QTRY is needed because the registry may drop the
    // child only after the close is processed.
    QTest::mouseClick(window->CloseBtn, Qt::LeftButton);
    QVERIFY(Prompt::takeShown().isEmpty());
    QTRY_VERIFY(!opened.form.windows().openChild(QStringLiteral("M_TSLBWH")));

    // Reopening reads the classes from the database again. The tree therefore proves that both
    // rows were stored, the first as the root and the second under it.
    opened.reopen();
    QCOMPARE(treeLines(opened.window->DeptdxDBTreeView->model()),
             QStringList({"[00]NoName", "  [01]NoName"}));
  }

  // 添加同级分类 on the root adds nothing; on a child it adds the next one beside it.
  void addingSiblings_data() { testsupport::addEngineRows(); }
  void addingSiblings() {
    LIBRARY_TEST_DATABASE(fixture);
    // Seeds a root 00 and its child 0001, whose Code 01 shows as [01]甲.
    addClasses(fixture.database(), {{"00", "", "00", "根"}, {"0001", "00", "01", "甲"}});
    Prompt::scriptAnswers({});
    Opened opened(fixture.database());
    TBookTypeForm* window = opened.window;
    clickNode(window->DeptdxDBTreeView, QStringLiteral("[00]根"));
    // On the root, 添加同级分类 leaves no pending row.
    QTest::mouseClick(window->AppendBrerBtn, Qt::LeftButton);
    QVERIFY(!window->hasUnsavedRows());
    clickNode(window->DeptdxDBTreeView, QStringLiteral("[01]甲"));
    // On [01]甲, the new sibling takes the next number, 02, and the default name NoName, and it
    // becomes current.
    QTest::mouseClick(window->AppendBrerBtn, Qt::LeftButton);
    QCOMPARE(treeLines(window->DeptdxDBTreeView->model()),
             QStringList({"[00]根", "  [01]甲", "  [02]NoName"}));
    QCOMPARE(currentText(window->DeptdxDBTreeView), QStringLiteral("[02]NoName"));
  }

  // The answer to 保存's COMMIT is lost: the operator reads that alone, and the tree shows what
  // is stored (the class on SQLite, where it committed; none on PostgreSQL), nothing pending.
  void unansweredSaveReadsTheClassesAgain_data() { testsupport::addEngineRows(); }
  void unansweredSaveReadsTheClassesAgain() {
    LIBRARY_TEST_DATABASE(fixture);
    addClasses(fixture.database(), {{"00", "", "00", "根"}, {"0001", "00", "01", "甲"}});
    Prompt::scriptAnswers({});
    Opened opened(fixture.database());
    TBookTypeForm* window = opened.window;
    clickNode(window->DeptdxDBTreeView, QStringLiteral("[01]甲"));
    QTest::mouseClick(window->AppendBrerBtn, Qt::LeftButton);
    // The fixture drops the reply to the next COMMIT. Clearing the before-commit hook right after
    // the save leaves later commits untouched.
    fixture.loseNextCommitAnswer(fixture.database());
    QTest::mouseClick(window->SaveBtn, Qt::LeftButton);
    fixture.database().setBeforeCommit({});
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    // Only the interrupted-connection prompt shows; no failure message or save question comes on
    // top of it.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("数据库连接中断，无法确认事务是否已经提交！"));
    QVERIFY(!window->hasUnsavedRows());
    QStringList stored{"[00]根", "  [01]甲"};
    // The stored result differs by dialect, so the expected tree is built per engine. The table's
    // row count must then equal its number of lines: 2 on PostgreSQL and 3 on SQLite.
    if (fixture.dialect() == db::Dialect::Sqlite) stored << QStringLiteral("  [02]NoName");
    QCOMPARE(treeLines(window->DeptdxDBTreeView->model()), stored);
    QCOMPARE(classRows(fixture.database()).size(), stored.size());
  }

  // 删除 on a class holding a book, or one with subclasses, says why not and keeps it.
  void deletingIsRefused_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("refusal");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:books", engine) << QString::fromLatin1(engine) << QStringLiteral("[0101]甲一")
                                        << QStringLiteral("本分类有图书,不可删除！");
      QTest::addRow("%s:subclasses", engine) << QString::fromLatin1(engine) << QStringLiteral("[01]甲")
                                             << QStringLiteral("本分类有下级分类,不可删除！");
    }
  }
  void deletingIsRefused() {
    QFETCH(QString, node);
    QFETCH(QString, refusal);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Four classes are seeded: 甲一 under 甲 holds the book added next, 甲 has a subclass, and 乙 has
    // neither.
    addClasses(database, {{"00", "", "00", "根"},
                          {"0001", "00", "01", "甲"},
                          {"000101", "0001", "0101", "甲一"},
                          {"0002", "00", "02", "乙"}});
    addBook(database, QStringLiteral("000101"));
    Prompt::scriptAnswers({});
    Opened opened(database);
    TBookTypeForm* window = opened.window;
    // Clicking [01]甲 first opens it, as a clicked node opens in this window, before the data row's
    // node is clicked.
    clickNode(window->DeptdxDBTreeView, QStringLiteral("[01]甲"));
    clickNode(window->DeptdxDBTreeView, node);
    QTest::mouseClick(window->DelBtn, Qt::LeftButton);
    // The refusal text tells the book case from the subclass case. The grid keeps all four rows
    // and the refused node stays current.
    QCOMPARE(Prompt::lastText(), refusal);
    QCOMPARE(window->DBGridEh->model()->rowCount(), 4);
    QCOMPARE(currentText(window->DeptdxDBTreeView), node);
    QVERIFY(!window->hasUnsavedRows());

    // A class with neither goes from the tree and the grid.
    clickNode(window->DeptdxDBTreeView, QStringLiteral("[02]乙"));
    QTest::mouseClick(window->DelBtn, Qt::LeftButton);
    // Deleting 乙 needs no answer. The node goes from the tree and the grid drops to three rows.
    QVERIFY(!nodeOf(window->DeptdxDBTreeView->model(), QStringLiteral("[02]乙")).isValid());
    QCOMPARE(window->DBGridEh->model()->rowCount(), 3);
  }

  // A class renamed here and changed elsewhere, another renamed here only: 保存 fails naming the
  // first, shows it as stored, and the next 保存 writes the other, the books where they were.
  void classChangedElsewhereKeepsTheOtherEdit_data() { testsupport::addEngineRows(); }
  void classChangedElsewhereKeepsTheOtherEdit() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addClasses(database, {{"00", "", "00", "根"}, {"0001", "00", "01", "甲"}, {"0002", "00", "02", "乙"}});
    // 乙 holds a book, so the final check can show that the book keeps TypeCode 0002 after both
    // saves.
    addBook(database, QStringLiteral("0002"));
    Prompt::scriptAnswers({});
    Opened opened(database);
    TBookTypeForm* window = opened.window;
    const GridUser grid(window->DBGridEh);
    // Grid rows 1 and 2 hold 甲 and 乙, after the root at row 0. Each edit double-clicks the Name
    // cell, selects its text with Ctrl+A, types the new name and commits it with Return.
    for (const auto& [row, name] : {std::pair{1, "甲类"}, std::pair{2, "乙类"}}) {
      grid.doubleClickCell(row, QStringLiteral("Name"));
      grid.pressKey(Qt::Key_A, Qt::ControlModifier);
      grid.type(QString::fromUtf8(name));
      grid.pressKey(Qt::Key_Return);
    }
    // A second connection changes 乙 behind the window, so only 乙's stored row differs from what
    // the window read.
    db::Query(fixture.openAnother(),
              QStringLiteral("UPDATE BookTypeDetail SET Name = '乙二' WHERE LvCode = '0002'"))
        .exec();

    QTest::mouseClick(window->SaveBtn, Qt::LeftButton);
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    // The message names the record by the old name 乙 that the window held, not by its new one.
    QCOMPARE(shown.first().text,
             QStringLiteral("保存失败！\n记录“乙”已被其他工作站修改或删除，已重新读取。"));
    // After the failure the tree shows 乙 as stored elsewhere, while 甲's pending rename survives.
    QCOMPARE(treeLines(window->DeptdxDBTreeView->model()),
             QStringList({"[00]根", "  [01]甲类", "  [02]乙二"}));

    // The second save has only 甲类 left to write, and it succeeds without a prompt.
    QTest::mouseClick(window->SaveBtn, Qt::LeftButton);
    QVERIFY(Prompt::takeShown().isEmpty());
    QCOMPARE(db::Query(database, QStringLiteral("SELECT Name FROM BookTypeDetail WHERE LvCode = '0001'"))
                 .scalar()
                 .toString(),
             QStringLiteral("甲类"));
    // TSDA holds one row, so scalar reads that row: its TypeCode is still 0002.
    QCOMPARE(db::Query(database, QStringLiteral("SELECT TypeCode FROM TSDA")).scalar().toString(),
             QStringLiteral("0002"));
  }

  // A node clicked makes its class the grid's current row and opens; a row clicked in the grid
  // selects its node; a name typed into the grid shows in the tree.
  void treeAndGridFollowEachOther_data() { testsupport::addEngineRows(); }
  void treeAndGridFollowEachOther() {
    LIBRARY_TEST_DATABASE(fixture);
    addClasses(fixture.database(), {{"00", "", "00", "根"},
                                    {"0001", "00", "01", "甲"},
                                    {"000101", "0001", "0101", "甲一"},
                                    {"0002", "00", "02", "乙"}});
    Prompt::scriptAnswers({});
    Opened opened(fixture.database());
    TBookTypeForm* window = opened.window;
    ClassTreeView* tree = window->DeptdxDBTreeView;
    // When the window opens, the root is current.
    QCOMPARE(currentText(tree), QStringLiteral("[00]根"));
    clickNode(tree, QStringLiteral("[01]甲"));
    // A clicked node is expanded, and the grid's current row moves to its class.
    QVERIFY(tree->isExpanded(tree->currentIndex()));
    QCOMPARE(window->DBGridEh->cellText(window->DBGridEh->currentRow(), window->DBGridEh->positionOf("Name")),
             QStringLiteral("甲"));

    const GridUser grid(window->DBGridEh);
    // The grid lists the classes in the order seeded, so row 2 is 甲一 and row 3 is 乙.
    grid.clickCell(3, QStringLiteral("Name"));
    QCOMPARE(currentText(tree), QStringLiteral("[02]乙"));
    grid.doubleClickCell(2, QStringLiteral("Name"));
    QCOMPARE(currentText(tree), QStringLiteral("[0101]甲一"));
    // The double-click opens a cell editor, which Ctrl+A and the typing then act on.
    QVERIFY(grid.editor());
    grid.pressKey(Qt::Key_A, Qt::ControlModifier);
    grid.type(QStringLiteral("甲之一"));
    grid.pressKey(Qt::Key_Return);
    // Return commits the name, and the tree label changes at once, without a save.
    QCOMPARE(currentText(tree), QStringLiteral("[0101]甲之一"));
    QCOMPARE(treeLines(tree->model()), QStringList({"[00]根", "  [01]甲", "    [0101]甲之一", "  [02]乙"}));
    // LvCode stays hidden in the grid, and Code is captioned 编号.
    QCOMPARE(window->DBGridEh->isColumnVisible(window->DBGridEh->positionOf(QStringLiteral("LvCode"))),
             false);
    QCOMPARE(window->DBGridEh->columnCaption(window->DBGridEh->positionOf(QStringLiteral("Code"))),
             QStringLiteral("编号"));
  }

  // 导出 writes the level codes, parent codes, numbers and names; importing that file again
  // leaves every class as it was and shows the tree fully open. A class whose code does not
  // follow its parent's is renumbered by 保存 and its books go with it.
  void exportImportAndSave_data() { testsupport::addEngineRows(); }
  void exportImportAndSave() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // 甲五 has Code 0105 under 甲, which does not follow 甲's 01, and 甲五一 lies under it. Each of the
    // two holds a book.
    addClasses(database, {{"00", "", "00", "根"},
                          {"0001", "00", "01", "甲"},
                          {"0105", "0001", "0105", "甲五"},
                          {"010501", "0105", "010501", "甲五一"}});
    addBook(database, QStringLiteral("0105"));
    addBook(database, QStringLiteral("010501"));
    // The snapshot is taken before the window opens, to be compared after the import.
    const QStringList before = classRows(database);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("classes.xlsx"));
    Prompt::scriptAnswers({});
    Opened opened(database);
    TBookTypeForm* window = opened.window;
    QString proposed;
    // Stands in for the save dialog: it records the name the window proposes and returns the
    // temporary path.
    window->setSavePathChooser([&](const QString& name) {
      proposed = name;
      return file;
    });
    QTest::mouseClick(window->ToExcelBtn, Qt::LeftButton);
    QCOMPARE(Prompt::lastText(), QStringLiteral("导出成功！"));
    QVERIFY(proposed.startsWith(QStringLiteral("图书分类列表")));
    QCOMPARE(proposed.size(), 6 + 8);
    // ParentLvCode is hidden in the grid, yet the import below rebuilds every parent from the
    // exported file.
    QVERIFY(!window->DBGridEh->isColumnVisible(window->DBGridEh->positionOf(QStringLiteral("ParentLvCode"))));

    // whileShown runs the lambda against the import dialog that FromExcelBtn opens. The true
    // result checked below means the dialog appeared.
    const bool operated = whileShown<archivetools::TFromExcelForm>(
        window->FromExcelBtn, [&](archivetools::TFromExcelForm& dialog) {
          QCOMPARE(dialog.windowTitle(), QStringLiteral("导入图书分类数据"));
          QCOMPARE(dialog.TargetTable(), QStringLiteral("BookTypeDetail"));
          // The open chooser returns the exported file, so the import reads back exactly what was
          // written.
          dialog.setOpenPathChooser([&](const QString&) { return file; });
          QTest::mouseClick(dialog.button(QStringLiteral("打开文件")), Qt::LeftButton);
          QTest::mouseClick(dialog.button(QStringLiteral("导入数据")), Qt::LeftButton);
        });
    QVERIFY(operated);
    QCOMPARE(Prompt::lastText(), QStringLiteral("导入成功！"));
    // The rows, Ids included, equal the snapshot, so the import changed nothing that was stored.
    QCOMPARE(classRows(database), before);
    ClassTreeView* tree = window->DeptdxDBTreeView;
    QCOMPARE(treeLines(tree->model()),
             QStringList({"[00]根", "  [01]甲", "    [0105]甲五", "      [010501]甲五一"}));
    // After the import every branch is open and the root is current.
    QVERIFY(everyParentExpanded(tree));
    QCOMPARE(currentText(tree), QStringLiteral("[00]根"));

    // Saving renumbers 0105 to 0101 under 甲's 01, and its child 010501 to 010101.
    QTest::mouseClick(window->SaveBtn, Qt::LeftButton);
    QVERIFY(!window->hasUnsavedRows());
    QCOMPARE(treeLines(tree->model()),
             QStringList({"[00]根", "  [01]甲", "    [0101]甲五", "      [010101]甲五一"}));
    // Counts books whose TypeId row has the same LvCode as the book's TypeCode, with TypeCode from
    // '0001' inclusive to '0002' exclusive in text order; '000101', for example, falls in that
    // range. A count of 2 means both books followed the renumbering.
    QCOMPARE(db::Query(database, QStringLiteral("SELECT count(*) FROM TSDA a JOIN BookTypeDetail b ON "
                                                "b.Id = a.TypeId AND b.LvCode = a.TypeCode "
                                                "WHERE a.TypeCode >= '0001' AND a.TypeCode < '0002'"))
                 .scalar()
                 .toInt(),
             2);
  }

  // 导入 with pending rows asks first: Cancel stays without importing; Yes saves and goes on.
  void importingAsksAboutPendingRows_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<bool>("dialogOpened");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:cancel", engine) << QString::fromLatin1(engine) << PromptAnswer::Cancel << false;
      QTest::addRow("%s:yes", engine) << QString::fromLatin1(engine) << PromptAnswer::Yes << true;
    }
  }
  void importingAsksAboutPendingRows() {
    QFETCH(PromptAnswer, answer);
    QFETCH(bool, dialogOpened);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // The one scripted answer goes to the pending-rows question.
    Prompt::scriptAnswers({answer});
    Opened opened(database);
    TBookTypeForm* window = opened.window;
    // On the empty table, adding a subclass leaves one unsaved row.
    QTest::mouseClick(window->AppendSubBtn, Qt::LeftButton);
    const bool dialogShown = whileShown<archivetools::TFromExcelForm>(
        window->FromExcelBtn, [](archivetools::TFromExcelForm& dialog) {
          // Closes the dialog with 放弃返回 if it shows; after Cancel it never shows.
          QTest::mouseClick(dialog.button(QStringLiteral("放弃返回")), Qt::LeftButton);
        });
    QCOMPARE(dialogShown, dialogOpened);
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("数据已经修改，需要保存吗？"));
    QCOMPARE(shown.first().title, QStringLiteral("提示信息"));
    // Yes saves before the dialog, so nothing is pending and one class is stored. Cancel keeps the
    // row pending and stores nothing.
    QCOMPARE(window->hasUnsavedRows(), !dialogOpened);
    QCOMPARE(classRows(database).size(), dialogOpened ? 1 : 0);
  }

  // The picker shows the classes as they were when it was made; 确认 takes the clicked
  // class, 放弃 nothing.
  void pickerChooses_data() { testsupport::addEngineRows(); }
  void pickerChooses() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addClasses(database, {{"00", "", "00", "根"}, {"0001", "00", "01", "甲"}});
    Prompt::scriptAnswers({});
    QWidget caller;
    // instance returns the same picker for the same database and caller, as the next line checks.
    // The picker is made here, before 乙 is added.
    admin::TChooseBookTypeForm& picker = admin::TChooseBookTypeForm::instance(database, &caller);
    QCOMPARE(&admin::TChooseBookTypeForm::instance(database, &caller), &picker);
    QCOMPARE(picker.windowTitle(), QStringLiteral("选择图书分类"));
    QCOMPARE(picker.OkBtn->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(picker.CencelBtn->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    addClasses(database, {{"0002", "00", "02", "乙"}});
    picker.show();
    // Although it is shown after 乙 was added, the picker lists only the two classes that existed
    // when it was made.
    QCOMPARE(treeLines(picker.DeptdxDBTreeView->model()), QStringList({"[00]根", "  [01]甲"}));
    // Chosen is reset to 0 before each choice, so a 1 afterwards can only come from this choice.
    picker.Chosen = 0;
    clickNode(picker.DeptdxDBTreeView, QStringLiteral("[01]甲"));
    QTest::mouseClick(picker.OkBtn, Qt::LeftButton);
    QCOMPARE(picker.Chosen, 1);
    QVERIFY(!picker.isVisible());
    // chosenLvCode and chosenId report the clicked class, and the Id is compared with the stored
    // row's Id.
    QCOMPARE(picker.chosenLvCode(), QStringLiteral("0001"));
    QCOMPARE(
        picker.chosenId(),
        db::Query(database, QStringLiteral("SELECT Id FROM BookTypeDetail WHERE LvCode = '0001'")).scalar());

    picker.show();
    // Chosen was still 1 from 确认, so reading 0 afterwards shows that 放弃 sets it.
    QTest::mouseClick(picker.CencelBtn, Qt::LeftButton);
    QCOMPARE(picker.Chosen, 0);
    QVERIFY(!picker.isVisible());

    // A double-click on a class takes it as 确认 does, a branch as well as a leaf.
    picker.show();
    picker.Chosen = 0;
    const QModelIndex root = nodeOf(picker.DeptdxDBTreeView->model(), QStringLiteral("[00]根"));
    const QPoint centre = picker.DeptdxDBTreeView->visualRect(root).center();
    // The single click makes the root current, and the double-click at the same point takes it,
    // although it has a child.
    QTest::mouseClick(picker.DeptdxDBTreeView->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(picker.DeptdxDBTreeView->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(picker.Chosen, 1);
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.chosenLvCode(), QStringLiteral("00"));
  }
};

// QTEST_MAIN creates the application object that the widgets need and runs every private slot. The
// moc include supplies the Q_OBJECT code for a class declared in this .cpp file.
QTEST_MAIN(TestBookTypeWindow)
#include "tst_booktypewindow.moc"
