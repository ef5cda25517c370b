/*
 * Drives an editable DataGrid over a BatchTable with mouse and keyboard, as an operator would, and
 * checks when a typed value is taken and when it is refused. Each test inserts reader rows through
 * a Query on a LIBRARY_TEST_DATABASE fixture and opens the table. It then shows the grid, waits
 * for its window, clicks a cell, presses F2 and types into the editor that takes focus. Every data
 * table holds one row for sqlite and one for postgres.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "support/TestDatabase.h"

using platform::Prompt;

// A value typed into a grid cell that its column cannot hold: the operator is told why, the
// row keeps what it held, and the caret stays in the cell with the typed text to put right.
// Tab past the last cell goes nowhere.
class TestGridRefusal : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The offscreen platform warns on every window that asks for size hints.
    static QtMessageHandler testLog = nullptr;
    testLog =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
          if (!text.contains(QLatin1String("propagateSizeHints"))) testLog(type, context, text);
        });
  }
  // Prompts are scripted for each test and stopped after it, so each test reads only its own
  // prompts through takeShown.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  void typedValueIsTakenOrRefusedWithAMessage_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");  // invalid: refused
    QTest::addColumn<QString>("message");
    for (const char* engine : {"sqlite", "postgres"}) {
      // The dialect goes in as an int, so the data table holds it as a plain column.
      const int dialect = int(qstrcmp(engine, "sqlite") == 0 ? db::Dialect::Sqlite : db::Dialect::Postgres);
      // Each value is tried with Enter and with Tab, since either key ends the edit.
      for (const auto& [keyName, key] : {std::pair("enter", Qt::Key_Return), std::pair("tab", Qt::Key_Tab)}) {
        // 12 is taken and stored as a 64-bit integer, with no message.
        QTest::addRow("%s:count:%s", engine, keyName)
            << dialect << int(key) << QStringLiteral("12") << QVariant(qint64(12)) << QString();
        // A refusal names the column by its display label and quotes the typed text.
        QTest::addRow("%s:fraction:%s", engine, keyName)
            << dialect << int(key) << QStringLiteral("7.5") << QVariant()
            << QStringLiteral("可借册数：“7.5”不是有效的整数");
        QTest::addRow("%s:word:%s", engine, keyName)
            << dialect << int(key) << QStringLiteral("abc") << QVariant()
            << QStringLiteral("可借册数：“abc”不是有效的整数");
      }
    }
  }
  void typedValueIsTakenOrRefusedWithAMessage() {
    LIBRARY_TEST_DATABASE(fixture);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, message);
    db::Database& database = fixture.database();
    // One reader holding 3 gives the cell a known value that a refusal must keep.
    db::Query(database, QStringLiteral("INSERT INTO Readers (Code, TSCS) VALUES ('R1', 3)")).exec();
    platform::BatchTable table(database);
    table.setTable(QStringLiteral("Readers"), QStringLiteral("ID"));
    table.open(QStringLiteral("SELECT ID, TSCS, Code FROM Readers ORDER BY Code"));
    // No grid columns are set, so this display label is what the message calls the column.
    table.setDisplayLabel(QStringLiteral("TSCS"), QStringLiteral("可借册数"));
    platform::DataGrid grid;
    grid.setModel(&table);
    grid.setReadOnly(false);
    grid.resize(500, 200);
    grid.show();
    // Clicks and keys only reach the editor once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&grid));

    // As the operator does it: click the cell, F2, type over what it holds, Enter or Tab.
    platform::GridTableView* view = grid.view();
    const QModelIndex cell = view->model()->index(0, table.columnOf(QStringLiteral("TSCS")));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    QTest::keyClick(view, Qt::Key_F2);
    // The editor is found through focus after F2, and QPointer becomes null if it is deleted,
    // which the later checks allow for.
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("3"));
    // Selecting all makes the typing replace the 3 instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key(key));

    if (stored.isValid()) {
      QTRY_VERIFY(!editor || !editor->isVisible());  // written back once the key has been handled
      QCOMPARE(table.value(0, QStringLiteral("TSCS")), stored);
      // The value taken is held as a pending change of the table.
      QVERIFY(table.hasPendingChanges());
      QVERIFY(Prompt::takeShown().isEmpty());
      return;
    }
    QList<platform::ShownPrompt> shown;
    // Each poll adds what takeShown returns to shown, so prompts taken in earlier polls are kept
    // for the count check.
    QTRY_VERIFY((shown += Prompt::takeShown(), !shown.isEmpty()));
    // After the refusal the row still holds 3 and has no pending change.
    QCOMPARE(table.value(0, QStringLiteral("TSCS")), QVariant(qint64(3)));
    QVERIFY(!table.hasPendingChanges());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, message);
    // Still in the refused cell, with what was typed.
    QTest::qWait(50);
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(QApplication::focusWidget(), editor.data());
    QCOMPARE(editor->text(), typed);
    // The current index is still the refused cell, so Tab has not moved on.
    QCOMPARE(view->currentIndex(), cell);
    // Put right there, it goes in.
    editor->selectAll();
    // 8 replaces the refused text with a valid count, and the same key now commits it.
    QTest::keyClicks(editor, QStringLiteral("8"));
    QTest::keyClick(editor, Qt::Key(key));
    QTRY_VERIFY(!editor || !editor->isVisible());
    QCOMPARE(table.value(0, QStringLiteral("TSCS")), QVariant(qint64(8)));
    QVERIFY(Prompt::takeShown().isEmpty());
  }

  // The message names the column by the title the grid shows it under, not by its field code.
  void refusalNamesTheColumnByItsGridTitle_data() {
    QTest::addColumn<int>("engine");
    QTest::newRow("sqlite") << int(db::Dialect::Sqlite);
    QTest::newRow("postgres") << int(db::Dialect::Postgres);
  }
  void refusalNamesTheColumnByItsGridTitle() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    db::Query(database, QStringLiteral("INSERT INTO Readers (Code, TSCS) VALUES ('R1', 3)")).exec();
    platform::BatchTable table(database);
    table.setTable(QStringLiteral("Readers"), QStringLiteral("ID"));
    table.open(QStringLiteral("SELECT ID, TSCS, Code FROM Readers ORDER BY Code"));
    platform::DataGrid grid;
    grid.setModel(&table);
    // No display label is set here, so the 可借册数 in the message can only come from this grid column
    // title.
    grid.setColumns({{.field = QStringLiteral("Code"), .title = QStringLiteral("读者编号")},
                     {.field = QStringLiteral("TSCS"), .title = QStringLiteral("可借册数")}});
    grid.setReadOnly(false);
    grid.resize(500, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowActive(&grid));

    platform::GridTableView* view = grid.view();
    const QModelIndex cell = view->model()->index(0, table.columnOf(QStringLiteral("TSCS")));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    QTest::keyClick(view, Qt::Key_F2);
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("abc"));
    QTest::keyClick(editor, Qt::Key_Return);
    QList<platform::ShownPrompt> shown;
    QTRY_VERIFY((shown += Prompt::takeShown(), !shown.isEmpty()));
    QCOMPARE(shown.first().text, QStringLiteral("可借册数：“abc”不是有效的整数"));
  }

  // Tab from the last cell of the last row does not start over in the first row, where the next
  // letter typed would replace what that row holds.
  void tabPastTheLastCellEditsNoOtherRow_data() {
    QTest::addColumn<int>("engine");
    QTest::newRow("sqlite") << int(db::Dialect::Sqlite);
    QTest::newRow("postgres") << int(db::Dialect::Postgres);
  }
  void tabPastTheLastCellEditsNoOtherRow() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    db::Query(database,
              QStringLiteral("INSERT INTO Readers (Code, Name) VALUES ('R1', '普通读者'), ('R2', '学生')"))
        .exec();
    platform::BatchTable table(database);
    table.setTable(QStringLiteral("Readers"), QStringLiteral("ID"));
    table.open(QStringLiteral("SELECT ID, Code, Name FROM Readers ORDER BY Code"));
    // A window with a box after the grid, as the operator has it.
    QWidget window;
    // Grid and box are children of the window, which owns and deletes them.
    auto* grid = new platform::DataGrid(&window);
    grid->setModel(&table);
    grid->setReadOnly(false);
    auto* after = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    layout->addWidget(after);
    window.resize(500, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    platform::GridTableView* view = grid->view();
    // Row 1 is R2 under the query's ORDER BY Code, and Name is its last column.
    const QModelIndex last = view->model()->index(1, table.columnOf(QStringLiteral("Name")));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(last).center());
    QTest::keyClick(view, Qt::Key_F2);
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Teacher"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QTRY_VERIFY(!editor || !editor->isVisible());
    // Tab commits Teacher but leaves the current index on that cell instead of wrapping to row 0.
    QCOMPARE(view->currentIndex(), last);
    QCOMPARE(table.value(1, QStringLiteral("Name")).toString(), QStringLiteral("Teacher"));
    // A second Tab, now from the view, moves focus out of the grid to the box after it.
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
    // Z goes into the box; had the grid wrapped to row 0, it would have gone into that row's cell.
    QTest::keyClicks(after, QStringLiteral("Z"));
    QTest::qWait(50);

    // Row 0 keeps both its values, and row 1 keeps its code.
    QCOMPARE(table.value(0, QStringLiteral("Code")).toString(), QStringLiteral("R1"));
    QCOMPARE(table.value(0, QStringLiteral("Name")).toString(), QStringLiteral("普通读者"));
    QCOMPARE(table.value(1, QStringLiteral("Code")).toString(), QStringLiteral("R2"));
  }
};

QTEST_MAIN(TestGridRefusal)
#include "tst_gridrefusal.moc"
