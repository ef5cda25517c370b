/*
 * Drives the book archive register and query windows with the mouse and keyboard, against a test
 * database of each engine row the _data functions add, and checks what the windows list, store and
 * tell. Each test fills the class table BookTypeDetail and the book table TSDA with the helpers in
 * the anonymous namespace, then opens a window through OpenWindow, which keeps the ProgramValues
 * the window is built from alive as long as the window. Prompts are answered from a script set
 * before an action and read back afterwards through Prompt::takeShown. init and cleanup reset that
 * scripting and the report-window handler around every test. Slow reads come from a table lock
 * held by a second connection on PostgreSQL, or from many rows and a costly condition on SQLite.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <optional>

#include "admin/classes/ClassTreeModel.h"
#include "admin/classes/ClassTreeView.h"
#include "archivetools/columns/TDALISTShowSZForm.h"
#include "archivetools/query/ConditionGrammar.h"
#include "archivetools/query/TCXGSBJQForm.h"
#include "archivetools/register/ArchiveToolBar.h"
#include "books/archive/TTSDACSHForm.h"
#include "books/archive/TTSDACXForm.h"
#include "circulation/pickers/TChooseCBSForm.h"
#include "common/lookup/TLookupForm.h"
#include "platform/PdfText.h"
#include "platform/SheetXlsxReader.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportWindows.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "support/FileDialogUser.h"
#include "support/GridUser.h"
#include "support/StopClicker.h"
#include "support/TestDatabase.h"
#include "support/WhileShown.h"

using books::BookArchiveWindow;
using db::Query;
using platform::Prompt;

namespace {

// How long a test waits for a read of many rows to end: generous, for a slow machine or an
// instrumented build; a read that works ends long before.
constexpr int kSlowReadMs = 120000;

// Adds four classes as LvCode, ParentLvCode, Code, Name: a root "00", "0001" and "0002" below it,
// and "000101" below "0001". Tests rely on "0001" having a child while "0002" and "000101" have
// none.
void addClasses(const db::Database& database) {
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

// Inserts one book under the class whose LvCode is lvCode and returns the new ID. The barcode is
// also used as the book's Code, TypeId and TypeCode are copied from the class row, stock KCZL is
// 5, and the place is one fixed store room.
int addBook(const db::Database& database, const QString& barCode, const QString& name,
            const QString& lvCode) {
  // RETURNING ID hands back the new row's id from the same statement, so no second query is
  // needed.
  return Query(database, QStringLiteral(
                             "INSERT INTO TSDA (Code, BarCode, Name, TypeId, TypeCode, KCZL, CFWZ) "
                             "SELECT ?, ?, ?, Id, LvCode, 5, '第一书库' FROM BookTypeDetail WHERE LvCode = ? "
                             "RETURNING ID"))
      .add(barCode)
      .add(barCode)
      .add(name)
      .add(lvCode)
      .scalar()
      .toInt();
}

// Reads one column of a book straight from the database, past the window. field is formatted into
// the statement text, not bound, so only a column name fits there.
QVariant bookValue(const db::Database& database, int id, const QString& field) {
  return Query(database, QStringLiteral("SELECT %1 FROM TSDA WHERE ID = ?").arg(field)).add(id).scalar();
}

// `count` books of the class, more than a long list shows at first.
void addManyBooks(const db::Database& database, int count, const QString& lvCode) {
  // The recursive CTE counts i from 1 to count, and each i becomes a book with Code 'C'||i and
  // BarCode 'B'||i. For example, count 3 gives B1, B2 and B3. The join to the single class row
  // means an unknown lvCode inserts nothing.
  Query(database,
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "INSERT INTO TSDA (Code, BarCode, Name, TypeId, TypeCode) "
                       "SELECT 'C' || i, 'B' || i, '红楼梦', b.Id, b.LvCode "
                       "FROM n, BookTypeDetail b WHERE b.LvCode = ?"))
      .add(count)
      .add(lvCode)
      .exec();
}

// The statements the server runs for the test's other connections.
int runningStatements(const db::Database& database) {
  // Counts sessions on this database whose state is active, leaving out the asking connection.
  // This is PostgreSQL only, since pg_stat_activity is its view. Tests poll it until a stopped
  // statement has left the server.
  return Query(database, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
                                        "AND datname = current_database() AND state = 'active'"))
      .scalar()
      .toInt();
}

// Takes every prompt recorded since the last take and keeps only their texts. Each check therefore
// sees just the prompts raised by the steps since the previous check.
QStringList shownPrompts() {
  QStringList texts;
  for (const platform::ShownPrompt& prompt : Prompt::takeShown()) texts.append(prompt.text);
  return texts;
}

// A register or query window as the operator has it.
template <typename Window>
class OpenWindow {
 public:
  // values_ is filled before the window is made from it. Because it is declared before window, it
  // is built first and destroyed last. Waiting for exposure lets later clicks land on laid-out
  // widgets; if that fails, the test only gets a warning and goes on.
  explicit OpenWindow(const db::Database& database, const QSize& size = QSize(1400, 900)) {
    values_.database = database;
    window = std::make_unique<Window>(values_);
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the window was not shown");
  }

  // Clicks the class's node in the tree.
  void clickClass(const QString& lvCode) const {
    // Finds the class's row in the window's class table and maps it to its tree node. It then
    // scrolls the node into view so its rectangle lies inside the viewport, and clicks the node's
    // centre. The window thus reacts exactly as to an operator's click, including any save it does
    // on a class change.
    platform::BatchTable& classes = window->archive().classes();
    for (int row = 0; row < classes.rowCount(); ++row)
      if (classes.value(row, QStringLiteral("LvCode")).toString() == lvCode) {
        // The node for a table row comes from the window's own tree model, so row and node stay
        // paired even when the tree's order differs from the table's.
        const QModelIndex node = window->archive().tree().indexOfRow(row);
        window->typedxDBTreeView->scrollTo(node);
        QTest::mouseClick(window->typedxDBTreeView->viewport(), Qt::LeftButton, {},
                          window->typedxDBTreeView->visualRect(node).center());
        return;
      }
    // An unknown code only warns; the later comparisons then fail on what is listed.
    qWarning("no class %s", qPrintable(lvCode));
  }

  QString chosenClass() const {
    // Maps the tree's current index back to a class row. A negative row, meaning no current node,
    // gives an empty string.
    const int row = window->archive().tree().rowOf(window->typedxDBTreeView->currentIndex());
    return row < 0 ? QString() : window->archive().classes().value(row, QStringLiteral("LvCode")).toString();
  }

  // Types into the editor of the field and leaves it with Tab.
  void typeInto(const QString& field, const QString& text) const {
    // The template keyword is needed because window's type depends on the Window parameter.
    auto* editor = window->template findChild<QLineEdit*>(field + QStringLiteral("DBEdit"));
    QTest::mouseClick(editor, Qt::LeftButton);
    // Ctrl+A is 添加 in the register: the text is selected from its end to its start.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
    // The typed text replaces the selection. Tab then leaves the editor as an operator would,
    // ending the edit.
    testsupport::typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Tab);
  }

  // Reads each model row's BarCode cell as the grid shows it. The grid's filter row and sort
  // therefore decide what comes back and in which order.
  QStringList barCodesListed() const {
    QStringList codes;
    const platform::DataGrid* grid = window->TSDADBGridEh;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
      codes.append(grid->cellText(row, grid->positionOf(QStringLiteral("BarCode"))));
    return codes;
  }

  void click(QAbstractButton* button) const { QTest::mouseClick(button, Qt::LeftButton); }

  // Picks an item of the 打印 drop-down with the mouse.
  void print(const QString& caption) const {
    // A zero timer fires once events are processed, which happens while the drop-down opened by
    // the click below is up. It clicks the action whose text equals caption. With no popup active
    // the lambda does nothing.
    QTimer::singleShot(0, [caption] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* action : menu->actions())
        if (action->text() == caption)
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    });
    // This click opens the drop-down that the timer above acts on.
    click(window->toolBar->PrintBtn);
  }

  // Program values the window is built from; they must outlive the window.
  shell::ProgramValues values_;
  std::unique_ptr<Window> window;
};

using Register = OpenWindow<books::TTSDACSHForm>;
using QueryWindow = OpenWindow<books::TTSDACXForm>;

// The condition editor's formula replaced by `formula` and confirmed.
bool acceptCondition(QPushButton* serchBtn, const QString& formula) {
  // Clicks the button, and while the condition editor is shown, clears gsMemo with Ctrl+A and
  // Delete, types the formula and presses SaveBtn. Callers use the result to know whether the
  // editor appeared at all. The pending-rows test expects false when the save question is
  // cancelled.
  return whileShown<archivetools::TCXGSBJQForm>(serchBtn, [&formula](archivetools::TCXGSBJQForm& form) {
    form.gsMemo->setFocus();
    QTest::keyClick(form.gsMemo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.gsMemo, Qt::Key_Delete);
    testsupport::typeText(form.gsMemo, formula);
    QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
  });
}

}  // namespace

// Every slot with a _data twin runs once per row its data function adds; most of them add one row
// per engine through testsupport::addEngineRows.
class BookArchiveWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test starts with an empty answer script. cleanup stops scripting and clears the
  // report-window handler, so a handler set by one test cannot catch the next test's previews.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() {
    Prompt::stopScripting();
    report::setReportWindowHandlerForTesting({});
  }

  void opensOnTheFirstClassBelowTheRoot_data() { testsupport::addEngineRows(); }
  void opensOnTheFirstClassBelowTheRoot();
  void rootAloneListsNothingUntilChosen_data() { testsupport::addEngineRows(); }
  void rootAloneListsNothingUntilChosen();
  void pendingRowsQuestionBeforeTheConditionEditor_data();
  void pendingRowsQuestionBeforeTheConditionEditor();
  void bookAddedUnderLeafIsListedUnderLeafAndRoot_data() { testsupport::addEngineRows(); }
  void bookAddedUnderLeafIsListedUnderLeafAndRoot();
  void conditionAcceptedUnderOneClassFiltersAnother_data() { testsupport::addEngineRows(); }
  void conditionAcceptedUnderOneClassFiltersAnother();
  void blankConditionIsAnError_data() { testsupport::addEngineRows(); }
  void blankConditionIsAnError();
  void endlessConditionIsStoppedWithTheMouse_data() { testsupport::addEngineRows(); }
  void endlessConditionIsStoppedWithTheMouse();
  void conditionInForceIsStoppedOnAnotherClass_data() { testsupport::addEngineRows(); }
  void conditionInForceIsStoppedOnAnotherClass();
  void failedSaveOnAnotherClassKeepsTheClassAndReadsAgain_data() { testsupport::addEngineRows(); }
  void failedSaveOnAnotherClassKeepsTheClassAndReadsAgain();
  void rowChangedElsewhereIsNamedAndReadAgain_data();
  void rowChangedElsewhereIsNamedAndReadAgain();
  void deletingALentBookIsRefused_data() { testsupport::addEngineRows(); }
  void deletingALentBookIsRefused();
  void classDropDownRefilesTheBook_data() { testsupport::addEngineRows(); }
  void classDropDownRefilesTheBook();
  void publisherPickerFillsNameAndIsbn_data() { testsupport::addEngineRows(); }
  void publisherPickerFillsNameAndIsbn();
  void exportWritesEveryRowByClassAndNumber_data() { testsupport::addEngineRows(); }
  void exportWritesEveryRowByClassAndNumber();
  void labelsOfThreeBooksScanToTheirBarcodes_data() { testsupport::addEngineRows(); }
  void labelsOfThreeBooksScanToTheirBarcodes();
  void queryWindowReadsOnlyUnderItsOwnTitles_data() { testsupport::addEngineRows(); }
  void findSearchesBooksNotShownYet_data() { testsupport::addEngineRows(); }
  void findSearchesBooksNotShownYet();
  void bookClickedWhileTheRootIsReadStaysChosen_data() { testsupport::addEngineRows(); }
  void bookClickedWhileTheRootIsReadStaysChosen();
  // Only a PostgreSQL row, because the test ends a server session with pg_terminate_backend and
  // reads pg_backend_pid.
  void lostServerWhileTheRootIsReadIsTold_data() {
    QTest::addColumn<int>("engine");
    QTest::newRow("postgres") << int(db::Dialect::Postgres);
  }
  void lostServerWhileTheRootIsReadIsTold();
  void queryWindowReadsOnlyUnderItsOwnTitles();
  void ctrlKeysActWhileAnEditorHasTheFocus_data() { testsupport::addEngineRows(); }
  void ctrlKeysActWhileAnEditorHasTheFocus();
  void ctrlQAsksAboutTextStillBeingTyped_data() { testsupport::addEngineRows(); }
  void ctrlQAsksAboutTextStillBeingTyped();
  void dialogKeepsItsOwnCtrlKeys_data() { testsupport::addEngineRows(); }
  void dialogKeepsItsOwnCtrlKeys();
  void classNamesShowWholeAt1024x768_data() { testsupport::addEngineRows(); }
  void classNamesShowWholeAt1024x768();
};

// The window opens on "0001", the first class below the root. It lists only B3, filed under 0001's
// child "000101", and not B1 under "0002". The toolbar buttons must stand left to right in the
// listed order.
void BookArchiveWindowTest::opensOnTheFirstClassBelowTheRoot() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  addBook(fixture.database(), QStringLiteral("B3"), QStringLiteral("红楼梦"), QStringLiteral("000101"));
  addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  Register window(fixture.database());
  QCOMPARE(window.window->windowTitle(), QStringLiteral("图书档案初始化"));
  const archivetools::ArchiveToolBar* toolBar = window.window->toolBar;
  QList<QWidget*> buttons{toolBar->SerchBtn,   toolBar->AppendBtn,    toolBar->DelBtn,     toolBar->ChangBtn,
                          toolBar->SaveBtn,    toolBar->FromExcelBtn, toolBar->ToExcelBtn, toolBar->PrintBtn,
                          toolBar->SetListBtn, toolBar->LookUpBtn,    toolBar->CloseBtn};
  // Each button must lie to the right of the one before it; a failure names the button out of
  // place.
  for (int i = 1; i < buttons.size(); ++i)
    QVERIFY2(buttons[i - 1]->x() < buttons[i]->x(), qPrintable(buttons[i]->objectName()));
  QCOMPARE(window.chosenClass(), QStringLiteral("0001"));
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("B3")});
  QVERIFY(window.window->typedxDBTreeView->isExpanded(
      window.window->archive().tree().indexOfRow(1)));  // the whole tree opens expanded
}

// A lone root with one book whose TypeCode names no class row. There is no class below the root to
// open on, so nothing is listed. Clicking the root then lists B1 although no class "0002" exists.
void BookArchiveWindowTest::rootAloneListsNothingUntilChosen() {
  LIBRARY_TEST_DATABASE(fixture);
  // No ParentLvCode is given, so this is the only class and it has no children.
  Query(fixture.database(),
        QStringLiteral("INSERT INTO BookTypeDetail (LvCode, Code, Name) VALUES ('00', 'A', '总类')"))
      .exec();
  Query(fixture.database(),
        QStringLiteral("INSERT INTO TSDA (BarCode, Name, TypeCode) VALUES ('B1', '史记', '0002')"))
      .exec();
  Register window(fixture.database());
  QCOMPARE(window.barCodesListed(), QStringList());
  window.clickClass(QStringLiteral("00"));
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("B1")});
}

void BookArchiveWindowTest::pendingRowsQuestionBeforeTheConditionEditor_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("editorShown");
  QTest::addColumn<QString>("stored");
  for (const char* engine : {"sqlite", "postgres"}) {
    // Yes stores the edited name before the editor opens. No drops the edit and still opens the
    // editor. Cancel keeps the editor closed and the database unchanged. stored is the name the
    // database holds afterwards.
    QTest::addRow("%s:yes saves", engine) << int(platform::PromptAnswer::Yes) << true << "史记新编";
    QTest::addRow("%s:no goes on", engine) << int(platform::PromptAnswer::No) << true << "史记";
    QTest::addRow("%s:cancel stops", engine) << int(platform::PromptAnswer::Cancel) << false << "史记";
  }
}

void BookArchiveWindowTest::pendingRowsQuestionBeforeTheConditionEditor() {
  QFETCH(int, answer);
  QFETCH(bool, editorShown);
  QFETCH(QString, stored);
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  const int id =
      addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  Register window(fixture.database());
  window.clickClass(QStringLiteral("0002"));
  // The edited Name leaves an unsaved row, which makes 查询 ask about saving first.
  window.typeInto(QStringLiteral("Name"), QStringLiteral("史记新编"));
  // One scripted answer, used up by the save question; the check below expects exactly one prompt.
  Prompt::scriptAnswers({platform::PromptAnswer(answer)});
  // The return value separates Cancel, where the editor never appears, from Yes and No.
  QCOMPARE(acceptCondition(window.window->toolBar->SerchBtn, QString()), editorShown);
  const QList<platform::ShownPrompt> shown = Prompt::takeShown();
  QCOMPARE(shown.size(), 1);
  QCOMPARE(shown.first().text, QStringLiteral("数据已经修改，需要保存吗？"));
  QCOMPARE(shown.first().title, QStringLiteral("提示信息"));
  QCOMPARE(bookValue(fixture.database(), id, QStringLiteral("Name")).toString(), stored);
}

// Adding under "0001" is refused because it has a child. Under the leaf "000101", the new book
// gets the leaf's LvCode as TypeCode and also shows when the root is chosen.
void BookArchiveWindowTest::bookAddedUnderLeafIsListedUnderLeafAndRoot() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  Register window(fixture.database());
  window.clickClass(QStringLiteral("0001"));
  window.click(window.window->toolBar->AppendBtn);
  QCOMPARE(shownPrompts(), QStringList{QStringLiteral("必须指定到末级分类，才能添加图书！")});

  window.clickClass(QStringLiteral("000101"));
  window.click(window.window->toolBar->AppendBtn);
  window.typeInto(QStringLiteral("BarCode"), QStringLiteral("T001"));
  window.typeInto(QStringLiteral("Name"), QStringLiteral("呐喊"));
  window.click(window.window->toolBar->SaveBtn);
  QCOMPARE(shownPrompts(), QStringList());
  QCOMPARE(Query(fixture.database(), QStringLiteral("SELECT TypeCode FROM TSDA WHERE BarCode = 'T001'"))
               .scalar()
               .toString(),
           QStringLiteral("000101"));
  window.clickClass(QStringLiteral("00"));
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("T001")});
}

// The condition is accepted while the window stands on "0001", where it lists only B3. It stays in
// force, so choosing "0002" lists B1 but not B2. A second condition that the database rejects
// leaves the first one in force.
void BookArchiveWindowTest::conditionAcceptedUnderOneClassFiltersAnother() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  addBook(fixture.database(), QStringLiteral("B2"), QStringLiteral("三国演义"), QStringLiteral("0002"));
  addBook(fixture.database(), QStringLiteral("B3"), QStringLiteral("文学史"), QStringLiteral("000101"));
  Register window(fixture.database());
  // The formula names the field by its caption in brackets, not by its column.
  QVERIFY(acceptCondition(window.window->toolBar->SerchBtn, QStringLiteral("[图书名称] like '%史%'")));
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("B3")});
  window.clickClass(QStringLiteral("0002"));
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("B1")});

  // A condition the database rejects leaves the one in force for the next class.
  QVERIFY(acceptCondition(window.window->toolBar->SerchBtn, QStringLiteral("[图书名称] >< 1")));
  QCOMPARE(shownPrompts(), QStringList{QStringLiteral("查询条件错误！")});
  window.clickClass(QStringLiteral("00"));
  // B3 comes before B1 because TypeCode "000101" sorts before "0002": the fourth characters
  // compare '1' against '2'.
  QCOMPARE(window.barCodesListed(), (QStringList{QStringLiteral("B3"), QStringLiteral("B1")}));
}

// Blanks are no empty formula: the condition is refused and the list stays closed.
void BookArchiveWindowTest::blankConditionIsAnError() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0001"));
  Register window(fixture.database());
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("B1")});
  // Three blanks, not an empty formula.
  QVERIFY(acceptCondition(window.window->toolBar->SerchBtn, QStringLiteral("   ")));
  QCOMPARE(shownPrompts(), QStringList{QStringLiteral("查询条件错误！")});
  // The list is closed rather than left showing B1.
  QCOMPARE(window.barCodesListed(), QStringList());
}

// A condition that goes on and on: after a moment the dialog shows, 停止 clicked with the
// mouse ends it on the server, the list stays empty and nothing is said.
void BookArchiveWindowTest::endlessConditionIsStoppedWithTheMouse() {
  LIBRARY_TEST_DATABASE(fixture);
  const db::Database& database = fixture.database();
  addClasses(database);
  addBook(database, QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0001"));
  Register window(database);
  QString formula = QStringLiteral("[图书名称] like '%史%'");
  // A second connection acts as the other workstation.
  const db::Database otherWorkstation = fixture.openAnother();
  // Holds the lock's transaction until lock.reset(); on SQLite it stays empty.
  std::optional<db::Transaction> lock;
  if (database.isPostgres()) {
    // It waits for the other workstation as long as that holds the table.
    lock.emplace(otherWorkstation);
    otherWorkstation.execute(QStringLiteral("LOCK TABLE TSDA IN ACCESS EXCLUSIVE MODE"));
  } else {
    // SQLite's readers never wait: far more work on each of many books than reading them.
    addManyBooks(database, 300000, QStringLiteral("0001"));
    QStringList tests;
    // Ninety terms joined with OR. The first ConditionGrammar::kMostJoins of them test Name
    // concatenated with BarCode, the rest Name alone. No name or lowercased barcode holds q, r, s,
    // t and u in that order, so no term matches and every book is tested against all ninety.
    for (int i = 0; i < 90; ++i)
      tests.append(i < archivetools::ConditionGrammar::kMostJoins
                       ? QStringLiteral("lower(Name || BarCode) like '%q%r%s%t%u%'")
                       : QStringLiteral("lower(Name) like '%q%r%s%t%u%'"));
    formula = tests.join(QStringLiteral(" OR "));
  }
  // Made before the search starts, so it is already waiting for the progress dialog. Afterwards it
  // reports whether it clicked 停止 and what text the dialog showed.
  const StopClicker stop(window.window.get());
  QVERIFY(acceptCondition(window.window->toolBar->SerchBtn, formula));
  QVERIFY(stop.clicked());
  QVERIFY(stop.shownText().startsWith(QStringLiteral("正在查询")));
  QCOMPARE(window.barCodesListed(), QStringList());
  QCOMPARE(shownPrompts(), QStringList());
  // SQLite has no server session to check, so the test ends here.
  if (!lock) return;
  // The stopped statement must be gone from the server before the lock is freed; polled for up to
  // 5 seconds.
  QTRY_COMPARE_WITH_TIMEOUT(runningStatements(database), 0, 5000);
  // Ending the other workstation's transaction lets TSDA be read again.
  lock.reset();
  // A plain condition now lists B1, so the window still reads after the stop.
  QVERIFY(acceptCondition(window.window->toolBar->SerchBtn, QStringLiteral("[图书名称] like '%史%'")));
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("B1")});
}

// The condition in force runs again for every class chosen: one that takes long there shows
// the same dialog, 停止 ends it on the server, the list stays empty and the condition stays.
void BookArchiveWindowTest::conditionInForceIsStoppedOnAnotherClass() {
  LIBRARY_TEST_DATABASE(fixture);
  const db::Database& database = fixture.database();
  addClasses(database);
  addBook(database, QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0001"));
  addBook(database, QStringLiteral("B2"), QStringLiteral("红楼梦"), QStringLiteral("0001"));
  QString formula = QStringLiteral("[图书名称] like '%史%'");
  if (!database.isPostgres()) {
    // Far more work on each of the many books of the other class than reading them.
    addManyBooks(database, 300000, QStringLiteral("0002"));
    // The first term is the real filter, so on "0001" the condition still lists only B1 of B1 and
    // B2. The many books sit under "0002", so only choosing that class takes long.
    QStringList tests{formula};
    for (int i = 0; i < 90; ++i)
      tests.append(i < archivetools::ConditionGrammar::kMostJoins
                       ? QStringLiteral("lower(Name || BarCode) like '%q%r%s%t%u%'")
                       : QStringLiteral("lower(Name) like '%q%r%s%t%u%'"));
    formula = tests.join(QStringLiteral(" OR "));
  }
  Register window(database);
  // The window opens on "0001", so this accepted condition runs there first.
  QVERIFY(acceptCondition(window.window->toolBar->SerchBtn, formula));
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("B1")});
  // The lock is taken only after the first run, so that run is not held up.
  const db::Database otherWorkstation = fixture.openAnother();
  std::optional<db::Transaction> lock;
  if (database.isPostgres()) {
    // It waits for the other workstation as long as that holds the table.
    lock.emplace(otherWorkstation);
    otherWorkstation.execute(QStringLiteral("LOCK TABLE TSDA IN ACCESS EXCLUSIVE MODE"));
  }
  const StopClicker stop(window.window.get());
  // Choosing "0002" runs the condition in force again, and StopClicker stops that run.
  window.clickClass(QStringLiteral("0002"));
  QVERIFY(stop.clicked());
  QVERIFY(stop.shownText().startsWith(QStringLiteral("正在查询")));
  QCOMPARE(window.barCodesListed(), QStringList());
  QCOMPARE(shownPrompts(), QStringList());
  if (lock) {
    QTRY_COMPARE_WITH_TIMEOUT(runningStatements(database), 0, 5000);
    lock.reset();
  }
  // Back on "0001", the kept condition still lists B1 alone.
  window.clickClass(QStringLiteral("0001"));
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("B1")});
}

// The book changed at another workstation since it was read: the save before the class
// change fails naming it, the class stays, and the book shows as stored.
void BookArchiveWindowTest::failedSaveOnAnotherClassKeepsTheClassAndReadsAgain() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  const int id =
      addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  Register window(fixture.database());
  window.clickClass(QStringLiteral("0002"));
  // KCZL is edited to 6 in the window but not saved.
  window.typeInto(QStringLiteral("KCZL"), QStringLiteral("6"));
  // Another connection stores 7 for the same book, so the window's copy is stale.
  Query(fixture.openAnother(), QStringLiteral("UPDATE TSDA SET KCZL = 7 WHERE ID = ?")).add(id).exec();

  // Leaving the class saves first. The save fails, the message names the book by barcode B1, the
  // tree stays on "0002", and the row is read again.
  window.clickClass(QStringLiteral("0001"));
  QCOMPARE(shownPrompts(),
           QStringList{QStringLiteral("记录“B1”已被其他工作站修改或删除，保存失败！已重新读取。")});
  QCOMPARE(window.chosenClass(), QStringLiteral("0002"));
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("B1")});
  QCOMPARE(window.window->findChild<QLineEdit*>(QStringLiteral("KCZLDBEdit"))->text(), QStringLiteral("7"));
  QVERIFY(!window.window->hasUnsavedRows());
  QCOMPARE(bookValue(fixture.database(), id, QStringLiteral("KCZL")).toInt(), 7);
}

void BookArchiveWindowTest::rowChangedElsewhereIsNamedAndReadAgain_data() {
  QTest::addColumn<QString>("elsewhere");
  QTest::addColumn<QStringList>("listed");
  for (const char* engine : {"sqlite", "postgres"}) {
    // After a changed B2 both books are still listed; after a deleted B2 only B1 is.
    QTest::newRow(qPrintable(QStringLiteral("%1:changed").arg(QLatin1String(engine))))
        << QStringLiteral("UPDATE TSDA SET Name = '汉书' WHERE BarCode = 'B2'") << QStringList{"B1", "B2"};
    QTest::newRow(qPrintable(QStringLiteral("%1:deleted").arg(QLatin1String(engine))))
        << QStringLiteral("DELETE FROM TSDA WHERE BarCode = 'B2'") << QStringList{"B1"};
  }
}

// 保存 of a book another workstation changed or deleted since it was read: the message names
// it by its barcode, nothing is written, and the list shows what is stored of it; the edit of
// the other book stays pending and the next 保存 writes it.
void BookArchiveWindowTest::rowChangedElsewhereIsNamedAndReadAgain() {
  QFETCH(QString, elsewhere);
  QFETCH(QStringList, listed);
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  const int first =
      addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  addBook(fixture.database(), QStringLiteral("B2"), QStringLiteral("三国志"), QStringLiteral("0002"));
  Register window(fixture.database());
  window.clickClass(QStringLiteral("0002"));
  // Edits B1's name, then moves to grid row 1 (B2) and edits its name, leaving two unsaved rows.
  window.typeInto(QStringLiteral("Name"), QStringLiteral("资治通鉴"));
  testsupport::GridUser(window.window->TSDADBGridEh).clickCell(1, QStringLiteral("BarCode"));
  window.typeInto(QStringLiteral("Name"), QStringLiteral("后汉书"));
  // elsewhere acts on B2 alone.
  Query(fixture.openAnother(), elsewhere).exec();

  // The save fails on B2, and B1's edit is not written either, since its stored name stays 史记.
  window.click(window.window->toolBar->SaveBtn);
  QCOMPARE(shownPrompts(),
           QStringList{QStringLiteral("记录“B2”已被其他工作站修改或删除，保存失败！已重新读取。")});
  QCOMPARE(window.barCodesListed(), listed);
  QCOMPARE(bookValue(fixture.database(), first, QStringLiteral("Name")).toString(), QStringLiteral("史记"));
  // B1's edit is still pending, and the second save below writes it.
  QVERIFY(window.window->hasUnsavedRows());
  window.click(window.window->toolBar->SaveBtn);
  QCOMPARE(shownPrompts(), QStringList());
  QVERIFY(!window.window->hasUnsavedRows());
  QCOMPARE(bookValue(fixture.database(), first, QStringLiteral("Name")).toString(),
           QStringLiteral("资治通鉴"));
}

void BookArchiveWindowTest::deletingALentBookIsRefused() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  const int id =
      addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  // JYSL set to 1 is enough for the register to refuse the delete.
  Query(fixture.database(), QStringLiteral("UPDATE TSDA SET JYSL = 1 WHERE ID = ?")).add(id).exec();
  Register window(fixture.database());
  window.clickClass(QStringLiteral("0002"));
  window.click(window.window->toolBar->DelBtn);
  QCOMPARE(shownPrompts(), QStringList{QStringLiteral("该图书有借出或预约，不可删除！")});
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("B1")});
  // Nothing is left pending after the refusal.
  QVERIFY(!window.window->hasUnsavedRows());
}

void BookArchiveWindowTest::classDropDownRefilesTheBook() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  const int id =
      addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  Register window(fixture.database());
  window.clickClass(QStringLiteral("0002"));
  QComboBox* classes = window.window->BookTypeDBLookupComboBox;
  // Items read as [Code]Name.
  QCOMPARE(classes->currentText(), QStringLiteral("[K]历史"));
  // Down the list to the class with classes below it.
  QTest::mouseClick(classes, Qt::LeftButton);
  QTest::keyClick(classes, Qt::Key_Escape);
  classes->setFocus();
  for (int step = 0; step < classes->count() && classes->currentText() != QStringLiteral("[I]文学"); ++step)
    QTest::keyClick(classes, Qt::Key_Up);
  QCOMPARE(classes->currentText(), QStringLiteral("[I]文学"));
  // Saving writes the chosen class's LvCode into TypeCode: "0001", although that class has a
  // child.
  window.click(window.window->toolBar->SaveBtn);
  QCOMPARE(shownPrompts(), QStringList());
  QCOMPARE(bookValue(fixture.database(), id, QStringLiteral("TypeCode")).toString(), QStringLiteral("0001"));
}

void BookArchiveWindowTest::publisherPickerFillsNameAndIsbn() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  const int id =
      addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  for (const auto& [isbn, name] :
       QList<QPair<QString, QString>>{{"7-020", "人民文学出版社"}, {"7-301", "北京大学出版社"}})
    Query(fixture.database(), QStringLiteral("INSERT INTO CBSLB (ISBN, Name) VALUES (?, ?)"))
        .add(isbn)
        .add(name)
        .exec();
  Register window(fixture.database());
  window.clickClass(QStringLiteral("0002"));
  bool picked = false;
  // The picker is modal, so the click below does not return until it closes. The zero timer fires
  // inside that modal loop: it clicks row 1's Name, then OK on the picker's toolbar, and sets
  // picked. With no picker active, picked stays false.
  QTimer::singleShot(0, this, [&picked] {
    auto* picker = qobject_cast<circulation::TChooseCBSForm*>(QApplication::activeModalWidget());
    if (!picker) return;
    testsupport::GridUser(picker->grid()).clickCell(1, QStringLiteral("Name"));
    auto* toolBar = picker->findChild<QToolBar*>(QStringLiteral("ToolBar"));
    QTest::mouseClick(toolBar->widgetForAction(picker->OkBtn), Qt::LeftButton);
    picked = true;
  });
  platform::ButtonLineEdit* publisher = window.window->CBSMCDBButtonEdit;
  // The ButtonLineEdit's tool button opens the picker.
  QTest::mouseClick(publisher->findChild<QToolButton*>(), Qt::LeftButton);
  QVERIFY(picked);
  QCOMPARE(publisher->text(), QStringLiteral("北京大学出版社"));
  window.click(window.window->toolBar->SaveBtn);
  QCOMPARE(shownPrompts(), QStringList());
  QCOMPARE(bookValue(fixture.database(), id, QStringLiteral("CBSMC")).toString(),
           QStringLiteral("北京大学出版社"));
  // The pick also fills ISBN, with the chosen publisher's 7-301.
  QCOMPARE(bookValue(fixture.database(), id, QStringLiteral("ISBN")).toString(), QStringLiteral("7-301"));
}

void BookArchiveWindowTest::exportWritesEveryRowByClassAndNumber() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  // Barcodes in the reverse order of the book numbers.
  for (const auto& [code, barCode, lvCode] : QList<std::tuple<QString, QString, QString>>{
           {"K-3", "B1", "0002"}, {"K-1", "B2", "0002"}, {"K-2", "B3", "0002"}, {"I-9", "B4", "000101"}})
    Query(fixture.database(),
          QStringLiteral("INSERT INTO TSDA (Code, BarCode, Name, TypeId, TypeCode) "
                         "SELECT ?, ?, '书', Id, LvCode FROM BookTypeDetail WHERE LvCode = ?"))
        .add(code)
        .add(barCode)
        .add(lvCode)
        .exec();
  Register window(fixture.database());
  window.clickClass(QStringLiteral("00"));
  platform::DataGrid* grid = window.window->TSDADBGridEh;
  // Filtering on B2 leaves one book shown, but the export must still write all four.
  grid->setFilterRowVisible(true);
  grid->setFilterText(grid->positionOf(QStringLiteral("BarCode")), QStringLiteral("B2"));
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("B2")});

  QTemporaryDir folder;
  // Answers the coming save dialog with the temporary folder and the file name TSDA.
  testsupport::chooseFileLater(this, folder.path(), QStringLiteral("TSDA"));
  window.click(window.window->toolBar->ToExcelBtn);
  QCOMPARE(shownPrompts(), QStringList{QStringLiteral("导出成功！")});
  SheetXlsxReader sheet;
  QVERIFY(sheet.read(folder.filePath(QStringLiteral("TSDA.xlsx"))));
  QStringList codes;
  const int codeColumn = grid->positionOf(QStringLiteral("Code"));
  // The first sheet row holds column titles, and the Code column sits at the same position as in
  // the grid.
  QCOMPARE(sheet.rows().first().at(codeColumn).text, QStringLiteral("图书编号"));
  for (const QList<SheetCell>& row : sheet.rows().mid(1)) codes.append(row.at(codeColumn).text);
  // Rows come by class, then by book number: I-9 under "000101" first, then K-1 to K-3 under
  // "0002", not in barcode order.
  QCOMPARE(codes, (QStringList{"I-9", "K-1", "K-2", "K-3"}));
  // The filter is back on; the sort stays.
  QVERIFY(grid->filterRowVisible());
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("B2")});
  grid->setFilterRowVisible(false);
  // Without the filter the list is B4, B2, B3, B1, the same class-then-number order as the sheet.
  QCOMPARE(window.barCodesListed(), (QStringList{"B4", "B2", "B3", "B1"}));
}

void BookArchiveWindowTest::labelsOfThreeBooksScanToTheirBarcodes() {
  LIBRARY_TEST_DATABASE(fixture);
  // Points LIBRARY_PROGRAM_DIR at STAGED_PROGRAM_DIR before the window prints.
  qputenv("LIBRARY_PROGRAM_DIR", QByteArray(STAGED_PROGRAM_DIR));
  addClasses(fixture.database());
  const QStringList barCodes{QStringLiteral("9787000001"), QStringLiteral("9787000002"),
                             QStringLiteral("LIB-BOOK-0003")};
  for (const QString& barCode : barCodes)
    addBook(fixture.database(), barCode, QStringLiteral("红楼梦"), "000101");
  // A book under another class, which must get no label.
  addBook(fixture.database(), QStringLiteral("OTHER-CLASS"), QStringLiteral("史记"), QStringLiteral("0002"));
  Register window(fixture.database());
  window.clickClass(QStringLiteral("000101"));
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("图书条码.pdf"));
  bool previewed = false;
  // Instead of showing the preview, the handler saves it as a PDF. previewed is true only if the
  // dialog is a ReportPreview and the save succeeds.
  report::setReportWindowHandlerForTesting([&](QDialog& preview) {
    auto* labels = qobject_cast<report::ReportPreview*>(&preview);
    previewed = labels && labels->saveAsPdf(pdf);
  });
  window.print(QStringLiteral("打印图书条码"));
  QVERIFY(previewed);
  // pdftoppm renders the PDF at 300 dpi into PNG files named from the page prefix, and zbarimg
  // prints one TYPE:data line for each code it finds on page 1.
  runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                       pdf, folder.filePath(QStringLiteral("page"))});
  QStringList decoded = runTool(QStringLiteral("zbarimg"),
                                {QStringLiteral("-q"), folder.filePath(QStringLiteral("page-1.png"))})
                            .trimmed()
                            .split(QLatin1Char('\n'));
  // Both lists are sorted, so the order of labels on the page is not checked.
  decoded.sort();
  QStringList expected;
  for (const QString& barCode : barCodes) expected.append(QStringLiteral("CODE-128:") + barCode);
  expected.sort();
  QCOMPARE(decoded, expected);
}

void BookArchiveWindowTest::queryWindowReadsOnlyUnderItsOwnTitles() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("史记"), QStringLiteral("0002"));
  QueryWindow window(fixture.database());
  QCOMPARE(window.window->windowTitle(), QStringLiteral("图书档案查询"));
  // The query window hides 添加.
  QVERIFY(window.window->toolBar->AppendBtn->isHidden());
  window.clickClass(QStringLiteral("0002"));
  const platform::DataGrid* grid = window.window->TSDADBGridEh;
  // Grid columns carry their titles, not their field names.
  QCOMPARE(grid->columnTitle(grid->positionOf(QStringLiteral("KCZL"))), QStringLiteral("库存总量"));
  QCOMPARE(grid->columnTitle(grid->positionOf(QStringLiteral("typeName"))), QStringLiteral("分类名称"));
  auto* name = window.window->findChild<QLineEdit*>(QStringLiteral("NameDBEdit"));
  QCOMPARE(name->text(), QStringLiteral("史记"));
  // Editors are read-only, and the class shows as [Code]Name in a line edit.
  QVERIFY(name->isReadOnly());
  QCOMPARE(window.window->findChild<QLineEdit*>(QStringLiteral("TypeIdDBEdit"))->text(),
           QStringLiteral("[K]历史"));
  QVERIFY(acceptCondition(window.window->toolBar->SerchBtn, QStringLiteral("[图书名称] like '%记%'")));
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("B1")});
}

// Ctrl+A in an editor adds a book rather than selecting the editor's text; the new book is
// typed in from its number on, and Ctrl+S from there saves it.
void BookArchiveWindowTest::ctrlKeysActWhileAnEditorHasTheFocus() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("红楼梦"), QStringLiteral("000101"));
  Register window(fixture.database(), QSize(1024, 768));
  window.clickClass(QStringLiteral("000101"));
  auto* name = window.window->findChild<QLineEdit*>(QStringLiteral("NameDBEdit"));
  QTest::mouseClick(name, Qt::LeftButton);
  // Ctrl+A adds a row, making two, and moves focus to the Code editor instead of selecting Name's
  // text.
  QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(name->selectedText(), QString());
  QCOMPARE(window.window->archive().books().rowCount(), 2);
  auto* code = window.window->findChild<QLineEdit*>(QStringLiteral("CodeDBEdit"));
  QCOMPARE(QApplication::focusWidget(), code);
  testsupport::typeText(code, QStringLiteral("I-2"));
  QTest::keyClick(code, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), name);  // down the form
  testsupport::typeText(name, QStringLiteral("呐喊"));
  // Ctrl+S from the Name editor saves with no prompt.
  QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(shownPrompts(), QStringList());
  QCOMPARE(Query(fixture.database(), QStringLiteral("SELECT Name FROM TSDA WHERE Code = 'I-2'"))
               .scalar()
               .toString(),
           QStringLiteral("呐喊"));
  QVERIFY(!window.window->hasUnsavedRows());
}

// Ctrl+Q with the caret still in the box just typed into asks before the text is gone.
void BookArchiveWindowTest::ctrlQAsksAboutTextStillBeingTyped() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  addBook(fixture.database(), QStringLiteral("B1"), QStringLiteral("红楼梦"), QStringLiteral("000101"));
  Register window(fixture.database(), QSize(1024, 768));
  window.clickClass(QStringLiteral("000101"));
  auto* name = window.window->findChild<QLineEdit*>(QStringLiteral("NameDBEdit"));
  QTest::mouseClick(name, Qt::LeftButton);
  QTest::keyClick(name, Qt::Key_End);
  // Typing 补 after the name leaves text still being edited in the box.
  testsupport::typeText(name, QStringLiteral("补"));
  // Cancel keeps the window open and the typed text in place.
  Prompt::scriptAnswers({platform::PromptAnswer::Cancel});
  QTest::keyClick(name, Qt::Key_Q, Qt::ControlModifier);
  QCOMPARE(shownPrompts(), QStringList{QStringLiteral("数据已经修改，需要保存吗？")});
  QVERIFY(window.window->isVisible());
  QCOMPARE(name->text(), QStringLiteral("红楼梦补"));
}

// Ctrl+Q in a dialog the register opened is the dialog's 放弃, not the register's 返回.
void BookArchiveWindowTest::dialogKeepsItsOwnCtrlKeys() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  Register window(fixture.database());
  QElapsedTimer shown;
  // Timed from before the dialog opens.
  shown.start();
  QVERIFY(whileShown<archivetools::TDALISTShowSZForm>(
      window.window->toolBar->SetListBtn, [](archivetools::TDALISTShowSZForm& form) {
        QApplication::setActiveWindow(&form);  // the offscreen platform leaves the register active
        QTest::keyClick(form.xsCheckBox, Qt::Key_Q, Qt::ControlModifier);
      }));
  QVERIFY(shown.elapsed() < 1500);  // closed by its key, not left for the helper to close
  QVERIFY(window.window->isVisible());
}

// The class tree opens wide enough to show every class name whole, without scrolling sideways.
void BookArchiveWindowTest::classNamesShowWholeAt1024x768() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  // A long-named class under "000101" makes the widest and deepest node.
  Query(fixture.database(),
        QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) "
                       "VALUES ('00010101', '000101', 'I207', '中国现代长篇小说与短篇小说及散文诗歌选集')"))
      .exec();
  Register window(fixture.database(), QSize(1024, 768));
  QCOMPARE(window.window->size(), QSize(1024, 768));  // nothing in it asks for more
  admin::ClassTreeView* tree = window.window->typedxDBTreeView;
  const int viewportWidth = tree->viewport()->width();
  // Each class node's visual rectangle must be at least as wide as its text and must end inside
  // the viewport.
  for (int row = 0; row < window.window->archive().classes().rowCount(); ++row) {
    const QModelIndex node = window.window->archive().tree().indexOfRow(row);
    const QRect shown = tree->visualRect(node);
    const int textWidth = tree->fontMetrics().horizontalAdvance(node.data().toString());
    QVERIFY2(shown.width() >= textWidth && shown.right() < viewportWidth, qPrintable(node.data().toString()));
  }
  QVERIFY(!tree->horizontalScrollBar()->isVisible());
}

// Generates main, which runs each private slot once per row of its data function.
QTEST_MAIN(BookArchiveWindowTest)
// The root's rows still to come are read before 查找 searches.
void BookArchiveWindowTest::findSearchesBooksNotShownYet() {
  LIBRARY_TEST_DATABASE(fixture);
  const db::Database& database = fixture.database();
  addClasses(database);
  // 20000 books under "000101", plus Z1 under "0002". In the root's class order Z1 comes last, so
  // it is not among the first rows read.
  addManyBooks(database, 20000, QStringLiteral("000101"));
  const int last = addBook(database, QStringLiteral("Z1"), QStringLiteral("孤本"), QStringLiteral("0002"));
  Register window(database);
  window.clickClass(QStringLiteral("00"));
  platform::BatchTable& books = window.window->archive().books();
  // Reading is still going on when 查找 is opened.
  QVERIFY(books.isReading());
  QVERIFY(whileShown<common::TLookupForm>(window.window->toolBar->LookUpBtn, [](common::TLookupForm& form) {
    form.findChild<QComboBox*>(QStringLiteral("xmComboBox"))->setCurrentText(QStringLiteral("图书名称"));
    testsupport::typeText(form.findChild<QLineEdit*>(QStringLiteral("NRTextEdit")), QStringLiteral("GB"));
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("CencelBtn")), Qt::LeftButton);
  }));
  // The search made the rest of the rows be read: 20000 plus Z1. The current row is Z1's.
  QCOMPARE(books.rowCount(), 20001);
  QCOMPARE(books.value(books.currentRow(), QStringLiteral("ID")).toInt(), last);
}

// A book clicked among the root's first rows stays chosen, and where it is, while the others
// come; then every book shows in the list's order.
void BookArchiveWindowTest::bookClickedWhileTheRootIsReadStaysChosen() {
  LIBRARY_TEST_DATABASE(fixture);
  const db::Database& database = fixture.database();
  addClasses(database);
  addManyBooks(database, 20000, QStringLiteral("000101"));
  Register window(database);
  window.clickClass(QStringLiteral("00"));
  platform::BatchTable& books = window.window->archive().books();
  const platform::DataGrid* grid = window.window->TSDADBGridEh;
  const int barCode = grid->positionOf(QStringLiteral("BarCode"));
  // Row 2 is clicked while later rows are still coming.
  testsupport::GridUser(window.window->TSDADBGridEh).clickCell(2, QStringLiteral("BarCode"));
  QVERIFY(books.isReading());
  const QString chosen = grid->cellText(2, barCode);
  QTRY_VERIFY(!books.isReading());
  QStringList everyBook;
  // The expected order comes from the database by TypeCode, then BarCode. Text ordering puts B10
  // before B2.
  Query order(database, QStringLiteral("SELECT BarCode FROM TSDA ORDER BY TypeCode, BarCode"));
  for (order.exec(); order.next();) everyBook.append(order.text(QStringLiteral("BarCode")));
  QCOMPARE(window.barCodesListed(), everyBook);
  // After reading ends, the same row is current, holds the same barcode, and is the only selected
  // row.
  QCOMPARE(books.currentRow(), 2);
  QCOMPARE(grid->cellText(2, barCode), chosen);
  const QModelIndexList selected = grid->view()->selectionModel()->selectedIndexes();
  QVERIFY(!selected.isEmpty());
  for (const QModelIndex& cell : selected) QCOMPARE(cell.row(), 2);
}

// The server goes away after the root's first rows: the operator is told, the list is closed
// rather than left half read, and a click on the root reads it afresh.
void BookArchiveWindowTest::lostServerWhileTheRootIsReadIsTold() {
  LIBRARY_TEST_DATABASE(fixture);
  const db::Database& database = fixture.database();
  addClasses(database);
  // More than the server can have sent before it goes.
  addManyBooks(database, 200000, QStringLiteral("0002"));
  // Any statement on the connection would read the rest of the rows first.
  const int session = Query(database, QStringLiteral("SELECT pg_backend_pid()")).scalar().toInt();
  // The window reads on the session whose pid was just taken.
  Register window(database);
  window.clickClass(QStringLiteral("00"));
  platform::BatchTable& books = window.window->archive().books();
  QVERIFY(books.isReading());
  // From a second connection, ends the window's session, waiting up to 10000 ms for it to go.
  Query(fixture.openAnother(), QStringLiteral("SELECT pg_terminate_backend(?, 10000)")).add(session).exec();
  QStringList told;
  // Each poll adds that call's prompts to told, since shownPrompts empties the record. Polling
  // stops once any prompt is seen or kSlowReadMs passes.
  QTRY_VERIFY_WITH_TIMEOUT((told += shownPrompts(), !told.isEmpty()), kSlowReadMs);
  QCOMPARE(told, QStringList{QStringLiteral("无法连接数据库服务器，请稍后再试！")});
  QVERIFY(!books.isOpen());
  window.clickClass(QStringLiteral("00"));
  // A fresh click on the root reads all 200000 books again with no prompt.
  QTRY_COMPARE_WITH_TIMEOUT(books.rowCount(), 200000, kSlowReadMs);
  QCOMPARE(shownPrompts(), QStringList());
}

#include "tst_bookarchivewindow.moc"
