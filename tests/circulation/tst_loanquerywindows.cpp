/*
 * Tests the three loan query windows as an operator uses them: each is opened from its menu entry
 * in a main window on the test database. MainWindow fixes the workstation date, registers the
 * query windows, shows the main form and waits until it is active, and its open helper runs a menu
 * entry and returns the child window. Tests drive grids, tabs and the class tree with mouse clicks
 * and keys. A timer armed before a command answers the modal dialogs the command opens, and Prompt
 * scripting and the report window handler capture messages and previews. init and cleanup reset
 * both hooks around each test. Several tests fill kMany rows with addMany to check that lists show
 * and take keys while the rest is still being read.
 */
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "DeskFixture.h"
#include "archivetools/query/TCXGSBJQForm.h"
#include "circulation/queries/ItemLoanQueryForm.h"
#include "circulation/queries/OverdueLoansForm.h"
#include "circulation/queries/TDZJYQKCXForm.h"
#include "platform/Clock.h"
#include "platform/SheetXlsxReader.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/report/ReportWindows.h"
#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "support/FileDialogUser.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"

using namespace deskfixture;
using platform::Prompt;
using testsupport::GridUser;

namespace {

// The main window on the test database with the query windows registered and today fixed.
class MainWindow {
 public:
  // The fixed date is set before the form exists, so everything it reads on start already sees
  // kToday. The query windows are registered before loadStartValues, so their menu entries exist
  // when they run. Activation is waited for because the key tests need focus; if it fails, only a
  // warning is written.
  explicit MainWindow(const db::Database& database) {
    platform::setWorkstationTodayForTesting(kToday);
    main_ = std::make_unique<shell::TBookMainForm>(values_, database, shell::Edition::Standalone, QString());
    circulation::TDZJYQKCXForm::registerWith(*main_);
    circulation::ItemLoanQueryForm::registerWith(*main_);
    circulation::OverdueLoansForm::registerWith(*main_);
    main_->loadStartValues();
    main_->show();
    QApplication::setActiveWindow(main_.get());
    if (!QTest::qWaitForWindowActive(main_.get())) qWarning("the main window did not become active");
  }
  // The form is destroyed before the date is cleared, so the window's teardown still runs with the
  // fixed date. An empty QDate ends the override.
  ~MainWindow() {
    main_.reset();
    platform::setWorkstationTodayForTesting(QDate());
  }

  // The window of a menu entry, opened as the operator opens it.
  template <typename Window>
  Window* open(const QString& entry) {
    // runEntry opens the window, and openChild looks it up by the same entry name. qobject_cast
    // gives null when nothing opened or the window has another type. qWait(0) lets pending events
    // run before the caller checks the window.
    main_->runEntry(entry);
    auto* window = qobject_cast<Window*>(main_->windows().openChild(entry));
    if (window) QTest::qWait(0);
    return window;
  }

 private:
  // Declared before main_, so it is destroyed after the form, even apart from the explicit reset
  // in the destructor.
  shell::ProgramValues values_;
  std::unique_ptr<shell::TBookMainForm> main_;
};

void run(const db::Database& database, const QString& statement, const QVariantList& values) {
  db::Query query(database, statement);
  for (const QVariant& value : values) query.add(value);
  query.exec();
}

// Adds a reader whose bar code is "B" followed by the code, then sets the name that the windows
// show in their name fields.
int addNamedReader(const db::Database& database, const QString& code, const QString& name) {
  const int id = addReader(database, code, QStringLiteral("B") + code, none());
  run(database, QStringLiteral("UPDATE Readers SET Name = ? WHERE ID = ?"), {name, id});
  return id;
}

// Enough rows that the first ones show long before the last are read.
constexpr int kMany = 60000;

// `kMany` rows made by `insert` and `select` from the numbers 100001... as `i` (joined to the
// tables `from` begins with), in one statement either engine takes.
void addMany(const db::Database& database, const QString& insert, const QString& select,
             const QString& from = {}) {
  // The recursive CTE counts i from 100001 up to 100000 + kMany; with kMany 60000 that is
  // 100001..160000, exactly 60000 numbers. The statement becomes "WITH ... <insert> <select> FROM
  // <from>n". With from "TSDA, " it reads "FROM TSDA, n", so every existing row there is repeated
  // once for each number.
  database.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 100001 UNION ALL SELECT i + 1 FROM n "
                                  "WHERE i < %1) %2 %3 FROM %4n")
                       .arg(100000 + kMany)
                       .arg(insert, select, from));
}

// The grid's model is cast and dereferenced without a check, so this applies only to grids backed
// by a BatchTable.
const platform::BatchTable& rowsOf(const platform::DataGrid* grid) {
  return *qobject_cast<const platform::BatchTable*>(grid->model());
}

// Clicks the tool button of a window's command.
void clickCommand(QWidget* window, QAction* command) {
  // Clicks the first tool button whose default action is the command and returns. If no button
  // carries it, the test fails here.
  for (auto* button : window->findChildren<QToolButton*>())
    if (button->defaultAction() == command) return QTest::mouseClick(button, Qt::LeftButton);
  QFAIL("the command has no button");
}

// Answers the modal dialog about to open.
template <typename Dialog>
void answerLater(QObject* context, std::function<void(Dialog*)> answer) {
  // The zero-delay timer fires only once the event loop runs again, which happens inside the modal
  // dialog's own loop. The lambda then finds the dialog as the active modal widget. A failed
  // QVERIFY leaves the lambda without answering.
  QTimer::singleShot(0, context, [answer] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    answer(dialog);
  });
}

}  // namespace

class TestLoanQueryWindows : public QObject {
  Q_OBJECT

 private slots:
  // Each test starts with scripted prompts and an empty answer list. cleanup stops the scripting
  // and removes the report handler, so neither reaches the next test.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() {
    Prompt::stopScripting();
    report::setReportWindowHandlerForTesting({});
  }

  // The overdue list opens with the loan due today, not the one due tomorrow; a click on a row
  // shows its reader below; "导出" proposes the list's name and writes the file.
  void overdueWindow_data() { addKindRows(); }
  void overdueWindow() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int first = addNamedReader(database, QStringLiteral("R1"), QStringLiteral("张一"));
    const int second = addNamedReader(database, QStringLiteral("R2"), QStringLiteral("李二"));
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), 9);
    // Loans due today and yesterday are overdue and the one due tomorrow is not: 2 rows. Latest
    // due first puts 张一 on row 0, and that reader shows on opening.
    addLoan(database, k, item, first, kToday);
    addLoan(database, k, item, second, kToday.addDays(-1));
    addLoan(database, k, item, second, kToday.addDays(1));
    MainWindow main(database);
    auto* window = main.open<circulation::OverdueLoansForm>(kind == 0 ? QStringLiteral("M_YQTSCX")
                                                                      : QStringLiteral("M_YQQKCX"));
    QVERIFY(window);
    QCOMPARE(window->ZJTSDBGridEh->model()->rowCount(), 2);
    auto* readerName = window->findChild<QLineEdit*>(QStringLiteral("DzNameEdit"));
    QCOMPARE(readerName->text(), QStringLiteral("张一"));

    GridUser(window->ZJTSDBGridEh).clickCell(1, QStringLiteral("Code"));
    QCOMPARE(readerName->text(), QStringLiteral("李二"));

    QTemporaryDir folder;
    const QString proposed =
        kind == 0 ? QStringLiteral("超期借阅图书列表") : QStringLiteral("超期借阅期刊列表");
    QString shownName;
    // Armed before the export click: the file dialog gets folder and name "overdue", and the name
    // it proposed is recorded for the check below.
    testsupport::chooseFileLater(this, folder.path(), QStringLiteral("overdue"), [&](QFileDialog* dialog) {
      shownName = testsupport::fileNameBoxText(dialog);
    });
    clickCommand(window, window->ToExcelBtn);
    QCOMPARE(shownName, proposed);
    QCOMPARE(Prompt::lastText(), QStringLiteral("导出成功！"));
    SheetXlsxReader sheet;
    QVERIFY(sheet.read(folder.filePath(QStringLiteral("overdue.xlsx"))));
    // One header row plus the two overdue loans. The name column is found by its grid position, so
    // the sheet keeps the grid's column order, with the label in the header row.
    QCOMPARE(sheet.rows().size(), 3);
    const int nameColumn = window->ZJTSDBGridEh->positionOf(QStringLiteral("DzName"));
    QCOMPARE(sheet.rows().at(0).at(nameColumn).text, QStringLiteral("读者姓名"));
    QCOMPARE(sheet.rows().at(1).at(nameColumn).text, QStringLiteral("张一"));
    QCOMPARE(sheet.rows().at(2).at(nameColumn).text, QStringLiteral("李二"));
  }

  // A long overdue list shows its first rows, latest due first, while the rest is read.
  void overdueWindowShowsFirstRowsEarly_data() { addKindRows(); }
  void overdueWindowShowsFirstRowsEarly() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int reader = addNamedReader(database, QStringLiteral("R1"), QStringLiteral("张一"));
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), 9);
    addLoan(database, k, item, reader, kToday.addDays(-2));
    const QString columns =
        QStringLiteral("Code, JYRQ, JYJBR, %1, ReaderId, JYYJ, YHRQ, YQCS, STATE").arg(k.itemColumn);
    // Columns are unqualified and the CTE adds only i, so each generated row copies the single
    // loan already there, due 2 days ago. Overdue rows: that loan, kMany copies and the loan due
    // today make kMany + 2; the one due tomorrow stays out.
    addMany(database, QStringLiteral("INSERT INTO %1 (%2) SELECT").arg(k.loanTable, columns), columns,
            k.loanTable + QStringLiteral(", "));
    const int latest = addLoan(database, k, item, reader, kToday);
    addLoan(database, k, item, reader, kToday.addDays(1));
    MainWindow main(database);
    auto* window = main.open<circulation::OverdueLoansForm>(kind == 0 ? QStringLiteral("M_YQTSCX")
                                                                      : QStringLiteral("M_YQQKCX"));
    QVERIFY(window);
    const platform::BatchTable& rows = rowsOf(window->ZJTSDBGridEh);
    // Right after opening, the table is still reading yet already has rows, and row 0 is the loan
    // due today because no other row is due later.
    QVERIFY(rows.isReading());
    QVERIFY(rows.rowCount() > 0);
    QCOMPARE(rows.value(0, rows.columnOf(QStringLiteral("Id"))).toInt(), latest);
    // QTRY_COMPARE keeps processing events until the read finishes or the wait runs out.
    QTRY_COMPARE(rows.rowCount(), kMany + 2);
    QVERIFY(!rows.isReading());
  }

  // The readers' first rows show at once. A key moving to the next reader shows that reader
  // and its loans while the other readers are still read; the row stays once they are in.
  void readerWindowTakesKeysWhileReading_data() { testsupport::addEngineRows(); }
  void readerWindowTakesKeysWhileReading() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addNamedReader(database, QStringLiteral("A1"), QStringLiteral("张一"));
    const int second = addNamedReader(database, QStringLiteral("A2"), QStringLiteral("李二"));
    addLoan(database, kindOf(0), addItem(database, kindOf(0), QStringLiteral("C1"), QStringLiteral("X1"), 9),
            second, kToday);
    // kMany readers with codes 'R100001' upward, with no from tables, so the list ends with kMany
    // + 2 readers.
    addMany(database, QStringLiteral("INSERT INTO Readers (Code, BarCode, Name, State, TSCS, QKCS) SELECT"),
            QStringLiteral("'R' || i, 'B' || i, '读者', 0, 2, 2"));
    MainWindow main(database);
    auto* window = main.open<circulation::TDZJYQKCXForm>(QStringLiteral("M_DZJYQKCX"));
    QVERIFY(window);
    const platform::BatchTable& readers = rowsOf(window->dzdaDBGridEh);
    QVERIFY(readers.isReading());
    // Reader A1 is current first and has no loans, so its tab 0 is empty.
    QCOMPARE(window->tabGrid(0)->model()->rowCount(), 0);

    // The Down key moves to row 1, A2, while reading goes on. Its name and its one loan show at
    // once.
    QTest::keyClick(window->dzdaDBGridEh->view(), Qt::Key_Down);
    auto* name = window->findChild<QLineEdit*>(QStringLiteral("NameEdit"));
    QCOMPARE(name->text(), QStringLiteral("李二"));
    QCOMPARE(window->tabGrid(0)->model()->rowCount(), 1);
    QVERIFY(readers.isReading());

    // Rows read later leave the current row at 1, still on A2.
    QTRY_COMPARE(readers.rowCount(), kMany + 2);
    QCOMPARE(readers.currentRow(), 1);
    QCOMPARE(name->text(), QStringLiteral("李二"));
  }

  // The books of the first class show at once; a key moving to the next book shows its loans
  // while the rest is read, and books of another class read later stay out.
  void bookWindowTakesKeysWhileReading_data() { testsupport::addEngineRows(); }
  void bookWindowTakesKeysWhileReading() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    run(database,
        QStringLiteral(
            "INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) VALUES ('01', NULL, 'A', "
            "'总类'), ('02', NULL, 'B', '其他')"),
        {});
    const int reader = addNamedReader(database, QStringLiteral("R1"), QStringLiteral("张一"));
    QList<int> books;
    // A1 and A2 go into class 01 and Z9 into 02. The loan is on A2, the second book.
    for (const char* code : {"A1", "A2", "Z9"}) {
      books.append(addItem(database, kindOf(0), QLatin1String(code), QLatin1String(code), 1));
      run(database, QStringLiteral("UPDATE TSDA SET TypeCode = ? WHERE ID = ?"),
          {QLatin1String(code) == QLatin1String("Z9") ? QStringLiteral("02") : QStringLiteral("01"),
           books.last()});
    }
    addLoan(database, kindOf(0), books.at(1), reader, kToday);
    // kMany generated books all go into class 01, so class row 0 ends with them plus A1 and A2,
    // kMany + 2, while Z9 never appears.
    addMany(database, QStringLiteral("INSERT INTO TSDA (Code, BarCode, Name, TypeCode, KCZL) SELECT"),
            QStringLiteral("'C' || i, 'C' || i, '书', '01', 1"));
    MainWindow main(database);
    auto* window = main.open<circulation::ItemLoanQueryForm>(QStringLiteral("M_TSJYQKCX"));
    QVERIFY(window);
    const platform::BatchTable& items = rowsOf(window->TSDADBGridEh);
    QVERIFY(items.isReading());
    // The OnLoan tab of the current book; it shows 0 for A1 and 1 for A2.
    const auto onLoan = [window] {
      return window->tabGrid(circulation::ItemLoanQuery::OnLoan)->model()->rowCount();
    };
    QCOMPARE(onLoan(), 0);

    QTest::keyClick(window->TSDADBGridEh->view(), Qt::Key_Down);
    QCOMPARE(items.value(items.currentRow(), items.columnOf(QStringLiteral("Code"))).toString(),
             QStringLiteral("A2"));
    QCOMPARE(onLoan(), 1);
    QVERIFY(items.isReading());

    QTRY_COMPARE(items.rowCount(), kMany + 2);
    QVERIFY(!items.isReading());
    QCOMPARE(items.value(items.currentRow(), items.columnOf(QStringLiteral("Code"))).toString(),
             QStringLiteral("A2"));
  }

  // Clicking a reader shows that reader's loans; Ctrl+P on the periodical reservations tab
  // previews them under their own header.
  void readerWindow_data() { testsupport::addEngineRows(); }
  void readerWindow() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int first = addNamedReader(database, QStringLiteral("R1"), QStringLiteral("张一"));
    addNamedReader(database, QStringLiteral("R2"), QStringLiteral("李二"));
    const int book = addItem(database, kindOf(0), QStringLiteral("C1"), QStringLiteral("X1"), 9);
    addLoan(database, kindOf(0), book, first, kToday);
    MainWindow main(database);
    auto* window = main.open<circulation::TDZJYQKCXForm>(QStringLiteral("M_DZJYQKCX"));
    QVERIFY(window);
    // Tab 0 holds the loans of the first reader, R1, which has one.
    QCOMPARE(window->tabGrid(0)->model()->rowCount(), 1);

    GridUser(window->dzdaDBGridEh).clickCell(1, QStringLiteral("Name"));
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("NameEdit"))->text(), QStringLiteral("李二"));
    QCOMPARE(window->tabGrid(0)->model()->rowCount(), 0);

    QTabBar* tabs = window->PageControl->tabBar();
    // Tab index 5 is the periodical reservations tab. The report handler set next captures the
    // preview dialog's title for the check.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(5).center());
    QString previewed;
    report::setReportWindowHandlerForTesting([&](QDialog& preview) { previewed = preview.windowTitle(); });
    // Ctrl+P is sent to the reader grid, yet the preview shows the list of the selected tab.
    QTest::keyClick(window->dzdaDBGridEh->view(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(previewed, QStringLiteral("打印预览 - 期刊预约记录"));
  }

  // Clicking the class "0102" in the tree lists its books and those of its sub-classes; a
  // condition on the list's own class name finds the books of that name.
  void bookWindow_data() { testsupport::addEngineRows(); }
  void bookWindow() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const QString addClass =
        QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) VALUES (?, ?, ?, ?)");
    run(database, addClass, {QStringLiteral("01"), QString(), QStringLiteral("A"), QStringLiteral("总类")});
    run(database, addClass,
        {QStringLiteral("0102"), QStringLiteral("01"), QStringLiteral("A2"), QStringLiteral("二")});
    run(database, addClass,
        {QStringLiteral("0103"), QStringLiteral("01"), QStringLiteral("A3"), QStringLiteral("三")});
    // C2's class 010201 has no BookTypeDetail row here, yet C2 still lists under 0102 below. Only
    // C1 gets a TypeId, needed for the class name condition.
    for (const auto& [code, typeCode] : {std::pair{"C1", "0102"}, {"C2", "010201"}, {"C3", "0103"}}) {
      const int id = addItem(database, kindOf(0), QLatin1String(code), QLatin1String(code), 1);
      run(database, QStringLiteral("UPDATE TSDA SET TypeCode = ? WHERE ID = ?"),
          {QLatin1String(typeCode), id});
    }
    run(database,
        QStringLiteral("UPDATE TSDA SET TypeId = (SELECT Id FROM BookTypeDetail WHERE LvCode = '0102') WHERE "
                       "Code = 'C1'"),
        {});
    MainWindow main(database);
    auto* window = main.open<circulation::ItemLoanQueryForm>(QStringLiteral("M_TSJYQKCX"));
    QVERIFY(window);
    QTreeWidget* tree = window->typedxDBTreeView;
    QCOMPARE(window->TSDADBGridEh->model()->rowCount(), 3);

    // The tree's top level is class 01, and its first child is 0102, shown as "[code]name".
    QTreeWidgetItem* node = tree->topLevelItem(0)->child(0);
    QCOMPARE(node->text(0), QStringLiteral("[A2]二"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    QCOMPARE(window->TSDADBGridEh->model()->rowCount(), 2);

    // Armed before the search click, because the condition editor is modal and clickCommand does
    // not return until it closes. The answer clears the text, types a condition on the class name
    // and saves.
    answerLater<archivetools::TCXGSBJQForm>(this, [](archivetools::TCXGSBJQForm* editor) {
      editor->gsMemo->setFocus();
      QTest::keyClick(editor->gsMemo, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(editor->gsMemo, Qt::Key_Delete);
      testsupport::typeText(editor->gsMemo, QStringLiteral("[分类名称]='[A2]二'"));
      QTest::mouseClick(editor->SaveBtn, Qt::LeftButton);
    });
    // Clears earlier prompts, so the check below sees only what the search shows. Only C1 has that
    // class name through its TypeId, so one row remains.
    Prompt::takeShown();
    clickCommand(window, window->serchBtn);
    QVERIFY(Prompt::takeShown().isEmpty());
    QCOMPARE(window->TSDADBGridEh->model()->rowCount(), 1);

    // Blanks are no empty formula.
    Prompt::takeShown();
    // The same editor, this time saved with only blanks in it. The search then shows exactly one
    // prompt with the error text.
    answerLater<archivetools::TCXGSBJQForm>(this, [](archivetools::TCXGSBJQForm* editor) {
      editor->gsMemo->setFocus();
      QTest::keyClick(editor->gsMemo, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(editor->gsMemo, Qt::Key_Delete);
      testsupport::typeText(editor->gsMemo, QStringLiteral("  "));
      QTest::mouseClick(editor->SaveBtn, Qt::LeftButton);
    });
    clickCommand(window, window->serchBtn);
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("查询条件错误！"));
  }

  // A click on a periodical class lists its issues; a click on an issue shows its loans.
  void periodicalWindow_data() { testsupport::addEngineRows(); }
  void periodicalWindow() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& periodicals = kindOf(1);
    run(database, QStringLiteral("INSERT INTO BookType (Code, Name) VALUES ('K1', '文学'), ('K2', '科学')"),
        {});
    const int reader = addNamedReader(database, QStringLiteral("R1"), QStringLiteral("张一"));
    QList<int> issues;
    for (const char* code : {"P1", "P2", "P3"}) {
      issues.append(addItem(database, periodicals, QLatin1String(code), QLatin1String(code), 1));
      run(database, QStringLiteral("UPDATE QKDA SET TypeName = ? WHERE ID = ?"),
          {QLatin1String(code) == QLatin1String("P1") ? QStringLiteral("[K1]文学")
                                                      : QStringLiteral("[K2]科学"),
           issues.last()});
    }
    addLoan(database, periodicals, issues.at(2), reader, kToday);
    MainWindow main(database);
    auto* window = main.open<circulation::ItemLoanQueryForm>(QStringLiteral("M_QKJYQKCX"));
    QVERIFY(window);
    // Periodicals have no class tree; their classes come from BookType in a grid instead.
    QVERIFY(!window->typedxDBTreeView);
    // Class row 0 is K1, which lists only P1.
    QCOMPARE(window->TSDADBGridEh->model()->rowCount(), 1);
    QCOMPARE(window->PageControl->tabText(2), QStringLiteral("期刊历史借阅记录"));

    // Row 1 of the class grid is K2, which lists P2 and P3. P2 is current and has no loans.
    GridUser(window->BookTypeDBGridEh).clickCell(1, QStringLiteral("Name"));
    QCOMPARE(window->TSDADBGridEh->model()->rowCount(), 2);
    QCOMPARE(window->tabGrid(circulation::ItemLoanQuery::OnLoan)->model()->rowCount(), 0);

    // Row 1 of the item grid is P3, the issue with the one loan.
    GridUser(window->TSDADBGridEh).clickCell(1, QStringLiteral("Code"));
    QCOMPARE(window->TSDADBGridEh->cellText(1, window->TSDADBGridEh->positionOf(QStringLiteral("Code"))),
             QStringLiteral("P3"));
    QCOMPARE(window->tabGrid(circulation::ItemLoanQuery::OnLoan)->model()->rowCount(), 1);
  }
};

// The windows need a full QApplication, so this test uses QTEST_MAIN rather than the GUI-less
// main.
QTEST_MAIN(TestLoanQueryWindows)
#include "tst_loanquerywindows.moc"
