/*
 * Drives the archive list window's condition editor with real mouse and key input on each engine.
 * It checks three things: a formula built from the item list filters the grid, statements slipped
 * into a formula raise one error prompt and change neither tables nor grid, and closing without
 * saving keeps the typed formula while leaving the list as it was. Each test fills a fresh library
 * database with fill, opens the editor through whileShown on QueryBtn and acts inside the
 * callback. init and cleanup script the prompts, so Prompt::takeShown can report what each test
 * showed.
 */
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ArchiveListWindow.h"
#include "archivetools/query/TCXGSBJQForm.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"
#include "support/WhileShown.h"

using archivetools::TCXGSBJQForm;
using platform::Prompt;

namespace {

// Runs SELECT count(*) on the table and reads the scalar as an int; the table name is appended to
// the text as it stands, so only the fixed names the tests pass belong here.
int count(const db::Database& database, const QString& table) {
  return db::Query(database, QStringLiteral("SELECT count(*) FROM ") + table).scalar().toInt();
}

// Three books and one reader. Of the books' names, only T1's and T3's hold 史, so the like '%史%'
// formula keeps those two rows.
void fill(const db::Database& database) {
  const QString book = QStringLiteral("INSERT INTO TSDA (Code, Name, KCZL) VALUES (?, ?, ?)");
  db::Query(database, book).add("T1").add(QStringLiteral("中国史")).add(2).exec();
  db::Query(database, book).add("T2").add(QStringLiteral("数学")).add(1).exec();
  db::Query(database, book).add("T3").add(QStringLiteral("世界史")).add(5).exec();
  db::Query(database, QStringLiteral("INSERT INTO Readers (Code, Name) VALUES ('R1', '王')")).exec();
}

// Reads one column's text from every row in view order; every cell must hold an item, since item()
// on an empty cell gives no object to read.
QStringList column(const QTableWidget* list, int column = 0) {
  QStringList texts;
  for (int row = 0; row < list->rowCount(); ++row) texts << list->item(row, column)->text();
  return texts;
}

// Reads the first column's display text in the grid model's row order, so a comparison also checks
// the order the grid shows.
QStringList codes(const platform::DataGrid* grid) {
  QStringList texts;
  for (int row = 0; row < grid->model()->rowCount(); ++row) texts << grid->cellText(row, 0);
  return texts;
}

// A single click comes first at the centre of the row's first cell, as an operator's would, and
// the double click follows at the same point.
void doubleClickRow(QTableWidget* list, int row) {
  const QPoint centre = list->visualRect(list->model()->index(row, 0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
}

// The formula replaced by what the operator types.
void typeFormula(TCXGSBJQForm& form, const QString& formula) {
  // Focus goes to the memo first, then Ctrl+A and Delete clear whatever formula the editor kept
  // from an earlier opening; with an empty formula this leaves the memo empty for the insertions
  // that follow.
  form.gsMemo->setFocus();
  QTest::keyClick(form.gsMemo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form.gsMemo, Qt::Key_Delete);
  testsupport::typeText(form.gsMemo, formula);
}

}  // namespace

// Each slot opens its own database fixture and window, so no state carries from one test to the
// next except what the editor itself keeps.
class TestConditionEditor : public QObject {
  Q_OBJECT

 private slots:
  // An empty answer list before every test starts prompt scripting, so each prompt the code shows
  // is recorded rather than waiting for an operator.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  // With a sort mark on its title, 图书名称 is still offered by its bare title; a Latin title,
  // a computed column and a hidden one are not. The formula finds the matching rows.
  void conditionFromTheItemListNarrowsTheList_data() { testsupport::addEngineRows(); }
  void conditionFromTheItemListNarrowsTheList() {
    LIBRARY_TEST_DATABASE(fixture);
    fill(fixture.database());
    ArchiveListWindow window(fixture.database());
    window.show();
    // Clicking the Name title sorts the grid by it and adds a mark to that caption, which the next
    // check relies on.
    testsupport::GridUser(window.grid).clickTitle(QStringLiteral("Name"));
    QVERIFY(window.grid->columnCaption(1) != QStringLiteral("图书名称"));  // it carries the mark

    QVERIFY(whileShown<TCXGSBJQForm>(window.QueryBtn, [](TCXGSBJQForm& form) {
      QCOMPARE(form.windowTitle(), QStringLiteral("查询条件编辑器"));
      // The item list offers titles only, in this order; 图书名称 sits at row 1, the row the double
      // click below picks.
      QCOMPARE(column(form.gzxmDBGridEh),
               (QStringList{"图书编号", "图书名称", "图书价格", "库存总量", "出版日期"}));
      typeFormula(form, QString());
      // Double-clicking the title inserts it in brackets at the cursor, which the comparison two
      // lines down confirms.
      doubleClickRow(form.gzxmDBGridEh, 1);
      testsupport::typeText(form.gsMemo, QStringLiteral(" like '%史%'"));
      QCOMPARE(form.gsMemo->toPlainText(), QStringLiteral("[图书名称] like '%史%'"));
      QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
    }));
    // No prompt at all means the condition was accepted and applied without an error.
    QVERIFY(Prompt::takeShown().isEmpty());
    // T3 before T1 follows the Name sort rather than code order.
    QCOMPARE(codes(window.grid), (QStringList{"T3", "T1"}));  // the sort stays
  }

  // Each engine gets two formulas: one that tries to close a parenthesis around the condition, and
  // one that adds a second statement after it.
  void injectedStatementsShowAnErrorAndChangeNothing_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("formula");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:closing parenthesis", engine)
          << QString::fromLatin1(engine) << "1=1); delete from TSDA; --";
      QTest::addRow("%s:second statement", engine)
          << QString::fromLatin1(engine) << "1=1; delete from Readers; --";
    }
  }
  void injectedStatementsShowAnErrorAndChangeNothing() {
    QFETCH(QString, formula);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    fill(database);
    ArchiveListWindow window(database);
    window.show();
    QVERIFY(whileShown<TCXGSBJQForm>(window.QueryBtn, [&formula](TCXGSBJQForm& form) {
      typeFormula(form, formula);
      // Ctrl+S saves the formula, as SaveBtn does in the first test.
      QTest::keyClick(form.gsMemo, Qt::Key_S, Qt::ControlModifier);
    }));
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("查询条件错误！"));
    // The refused condition leaves the grid empty, and the counts that follow show the delete
    // statements never ran.
    QCOMPARE(window.grid->model()->rowCount(), 0);
    QCOMPARE(count(database, QStringLiteral("TSDA")), 3);
    QCOMPARE(count(database, QStringLiteral("Readers")), 1);
  }

  // 放弃 keeps the formula for the next opening and the list as it was; keys and functions
  // go in where the selection begins, and the selected text stays.
  void formulaIsKeptAndInsertionsKeepTheSelection_data() { testsupport::addEngineRows(); }
  void formulaIsKeptAndInsertionsKeepTheSelection() {
    LIBRARY_TEST_DATABASE(fixture);
    fill(fixture.database());
    ArchiveListWindow window(fixture.database());
    window.show();
    QVERIFY(whileShown<TCXGSBJQForm>(window.QueryBtn, [](TCXGSBJQForm& form) {
      // With "ab" typed, Ctrl+A selects it all, so the cursor's selection starts at 0.
      typeFormula(form, QStringLiteral("ab"));
      QTest::keyClick(form.gsMemo, Qt::Key_A, Qt::ControlModifier);
      QPushButton* andKey = *std::find_if(form.keypad.cbegin(), form.keypad.cend(), [](QPushButton* key) {
        return key->text() == QStringLiteral("AND");
      });
      QTest::mouseClick(andKey, Qt::LeftButton);
      // AND goes in where the selection begins and the selected "ab" stays after it; the cursor
      // lands at 3, just past the inserted key.
      QCOMPARE(form.gsMemo->toPlainText(), QStringLiteral("ANDab"));
      QCOMPARE(form.gsMemo->textCursor().position(), 3);
      // Row 0 of the function list is ABS here, so it is inserted at position 3: "AND" + "ABS" +
      // "ab".
      doubleClickRow(form.hslbDBGridEh, 0);
      QCOMPARE(form.gsMemo->toPlainText(), QStringLiteral("ANDABSab"));
      QCOMPARE(form.keypad.size(), 27);
      // CloseBtn leaves without applying the formula, which is why the grid below still has all
      // three books.
      QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
    }));
    QCOMPARE(window.grid->model()->rowCount(), 3);
    QVERIFY(whileShown<TCXGSBJQForm>(window.QueryBtn, [&fixture](TCXGSBJQForm& form) {
      QCOMPARE(form.gsMemo->toPlainText(), QStringLiteral("ANDABSab"));
      const QStringList functions = column(form.hslbDBGridEh);
      // The offered functions differ by engine: SQLite's list of 8 starts with ABS, Round and
      // Trunc, while Postgres's list of 5 ends with the Case template.
      if (fixture.dialect() == db::Dialect::Sqlite) {
        QCOMPARE(functions.size(), 8);
        QCOMPARE(functions.mid(0, 3), (QStringList{"ABS", "Round(N,L)", "Trunc(N)"}));
      } else {
        QCOMPARE(functions.size(), 5);
        QCOMPARE(functions.last(), QStringLiteral("Case  when   then  when   then   else  end "));
      }
      // Ctrl+Q closes the editor without applying, so the grid keeps its three rows and no prompt
      // appears.
      QTest::keyClick(form.gsMemo, Qt::Key_Q, Qt::ControlModifier);
    }));
    QCOMPARE(window.grid->model()->rowCount(), 3);
    QVERIFY(Prompt::takeShown().isEmpty());
  }
};

QTEST_MAIN(TestConditionEditor)
#include "tst_conditioneditor.moc"
