/*
 * Exercises the document window through its toolbar, keyboard and grids, once for each engine row
 * the data functions add. Each test seeds rows with the fixture helpers and builds one of four
 * window subclasses inside VoucherWindowUser, which fixes the workstation's today and shows the
 * window. It then drives the window by mouse or key and checks the prompts taken from Prompt, the
 * stored rows and the buttons left visible. The subclasses differ only in how they configure
 * DocumentWindow: an editing voucher window with a full panel and a posting, one overriding
 * editorState, and two query-mode twins. Prompt answers are scripted in init and scripting is
 * stopped in cleanup.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include "DocumentFixtures.h"
#include "documents/DocumentPanel.h"
#include "documents/DocumentWindow.h"
#include "platform/Clock.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"

using documents::DocumentWindow;
using documents::PanelField;
using platform::Prompt;

namespace {

// Serves both as the workstation's today and as every seeded voucher's date, so the date-filtered
// lists and the numbers generated from today come out the same on every run.
const QDate today(2026, 3, 15);

// The fields of the voucher's editors in the order the panel describes them.
const QStringList panelFields = {"DJBH", "RKRQ", "JSRM", "BarCode", "RKSL",  "GYCS", "LXFS", "Code", "Name",
                                 "ISBN", "ZZMC", "YZMC", "YWMC",    "CBSMC", "CBRQ", "TSKB", "TSBC", "TSYZ",
                                 "TSZD", "TSFJ", "TSDJ", "TSJG",    "TSCB",  "CFWZ", "TSYS", "TSZY"};

// A panel of two boxes, as tall as a book voucher's, the summary last; YWMC only shown; every
// kind of editor a window has: dates, drop-downs to type into, a picker box.
documents::DocumentPanel* voucherPanel(platform::CurrentRowEditors& editors, QWidget* parent) {
  // The first box lays its fields out three to a row; the second leaves perRow at its default.
  QList<documents::PanelBox> boxes{{.title = QStringLiteral("入库单信息"), .perRow = 3},
                                   {.title = QStringLiteral("图书信息")}};
  // Fields that become drop-downs; the lists they offer are the third argument passed to
  // DocumentPanel below.
  const QStringList choices = {"TSKB", "TSYZ", "CFWZ"};
  for (const QString& field : panelFields) {
    // The tests run in order, so a name is placed by the first test it matches. For example,
    // "CBRQ" becomes Date before the choices list is consulted, and "GYCS" matches none and falls
    // through to Text.
    const PanelField::Kind kind = field == "RKRQ" || field == "CBRQ" ? PanelField::Kind::Date
                                  : field == "TSZY"                  ? PanelField::Kind::Memo
                                  : field == "YWMC"                  ? PanelField::Kind::Shown
                                  : field == "CBSMC"                 ? PanelField::Kind::Picker
                                  : choices.contains(field)          ? PanelField::Kind::Choice
                                                                     : PanelField::Kind::Text;
    // The first seven names, DJBH through LXFS (indices 0 to 6), go in the first box and the rest
    // in the second. Because indexOf is used, a name listed twice would be placed by its first
    // position.
    boxes[panelFields.indexOf(field) < 7 ? 0 : 1].fields.append({field, field, kind});
  }
  // Each field's name is passed as its label too, so the panel's labels read as the raw field
  // names.
  return new documents::DocumentPanel(
      editors, boxes,
      {{"TSKB", {"16开", "32开"}}, {"TSYZ", {"中文", "英文"}}, {"CFWZ", {"一楼书库", "二楼期刊室"}}}, parent);
}

// A voucher window as a later one is made: its description, its editors and its posting.
class StockVoucherWindow : public DocumentWindow {
 public:
  // Editing mode with the stock voucher kind and two grid columns. The body creates the panel from
  // editors(), attaches it and the posting, and only then calls FormShow.
  explicit StockVoucherWindow(const shell::ProgramValues& values)
      : DocumentWindow(values, documentstest::stockVouchers(),
                       {.objectName = QStringLiteral("TSRKGLForm"),
                        .caption = QStringLiteral("图书入库管理"),
                        .listName = QStringLiteral("TSRKADOQuery"),
                        .gridName = QStringLiteral("TSRKDBGridEh"),
                        .columns = {{.field = QStringLiteral("DJBH"), .title = QStringLiteral("单据编号")},
                                    {.field = QStringLiteral("BarCode"), .title = QStringLiteral("条形码")}}},
                       Mode::Editing) {
    Panel = voucherPanel(editors(), this);
    setEditorPanel(Panel);
    setVoucherPosting(&posting_);
    FormShow();
  }

  // Public so that tests can reach editors through editorOf; the window owns it as its Qt parent.
  documents::DocumentPanel* Panel;

 private:
  // A member rather than a local, so the posting whose address the window keeps lives exactly as
  // long as the window.
  documentstest::CopiesPosting posting_;
};

// A voucher window that hides 登帐, 保存 and 删除 on a posted voucher, as the binding window does.
class HidingVoucherWindow : public StockVoucherWindow {
 public:
  using StockVoucherWindow::StockVoucherWindow;

 protected:
  // Starts from the base state and makes the write actions visible only while editors are enabled.
  // The test below shows the result: on a posted voucher 登帐, 保存 and 删除 disappear, while 反登帐 and 添加
  // stay.
  documents::DocumentEditorState editorState() const override {
    documents::DocumentEditorState state = DocumentWindow::editorState();
    state.writeActionsVisible = state.editorsEnabled;
    return state;
  }
};

// A twin of the withdrawal vouchers showing the grid alone, joined to the books.
class WithdrawalTwin : public DocumentWindow {
 public:
  // Query mode with no editor panel attached; the two leftmost columns, DJBH and TSName, stay
  // frozen.
  explicit WithdrawalTwin(const shell::ProgramValues& values)
      : DocumentWindow(values, withdrawals(),
                       {.objectName = QStringLiteral("TSZXCXForm"),
                        .caption = QStringLiteral("图书注销查询"),
                        .listName = QStringLiteral("TSZXADOQuery"),
                        .gridName = QStringLiteral("TSZXDBGridEh"),
                        .columns = {{.field = QStringLiteral("DJBH"), .title = QStringLiteral("单据编号")},
                                    {.field = QStringLiteral("TSName"), .title = QStringLiteral("图书名称")},
                                    {.field = QStringLiteral("ZXSL"), .title = QStringLiteral("注销数量")}},
                        .frozenColumns = 2},
                       Mode::Query) {
    FormShow();
  }

 private:
  // Reuses the stock voucher kind and swaps its table, date column and list statement. The inner
  // join on TSDA drops any withdrawal whose TSId matches no book. Unposted rows (State=0) are
  // listed whatever their date; posted rows only between :minDate and :maxDate.
  static documents::DocumentKind withdrawals() {
    documents::DocumentKind kind = documentstest::stockVouchers();
    kind.table = QStringLiteral("TSZX");
    kind.dateColumn = QStringLiteral("ZXRQ");
    kind.listStatement = QStringLiteral(
        "SELECT a.*, b.Name AS TSName FROM TSZX a, TSDA b WHERE a.TSId=b.Id AND "
        "(a.State=0 OR (a.State>0 AND a.ZXRQ>=:minDate AND a.ZXRQ<=:maxDate)) ORDER BY a.DJBH");
    kind.dateColumns = {QStringLiteral("ZXRQ")};
    return kind;
  }
};

// A twin of the binding vouchers: the issues of the current voucher under the list.
class BindingTwin : public DocumentWindow {
 public:
  explicit BindingTwin(const shell::ProgramValues& values)
      : DocumentWindow(values, documentstest::boundVolumes(),
                       {.objectName = QStringLiteral("GKHDCXForm"),
                        .caption = QStringLiteral("过刊合订查询"),
                        .listName = QStringLiteral("QKHDADOQuery"),
                        .gridName = QStringLiteral("QKHDDBGridEh"),
                        .columns = {{.field = QStringLiteral("DJBH"), .title = QStringLiteral("单据编号")}}},
                       Mode::Query) {
    // Keeps the grid that addDetailGrid returns, so the test can read the issue rows it shows; it
    // is added before FormShow.
    Issues = addDetailGrid(documentstest::boundIssuesShown(), QStringLiteral("QKHDMXDBGridEh"),
                           {{.field = QStringLiteral("QKBarCode"), .title = QStringLiteral("期刊条码")}});
    FormShow();
  }

  platform::DataGrid* Issues;
};

// Defaults to the stock voucher window; the tests name the other subclasses explicitly.
template <class Window = StockVoucherWindow>
class VoucherWindowUser {
 public:
  // Fixes the workstation's today before constructing the window, so its first list read and any
  // voucher number already use the fixed date. A window that never gets exposed only warns here,
  // and the test's own checks then fail.
  explicit VoucherWindowUser(const db::Database& database, QSize size = {1200, 700}) {
    platform::setWorkstationTodayForTesting(today);
    values_.database = database;
    values_.OperatorName = QStringLiteral("张三");
    window = new Window(values_);
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.data())) qWarning("the window was not shown");
  }
  // QPointer yields null if Qt has already destroyed the window, and deleting null does nothing.
  ~VoucherWindowUser() { delete window.data(); }

  void click(QAction* action) const {
    // Clicks the toolbar's own button widget for the action rather than triggering the action, so
    // the press goes through the button as a user's would.
    QTest::mouseClick(window->ActionBar->widgetForAction(action), Qt::LeftButton);
  }
  // As drawn once the toolbar has laid itself out again.
  QStringList buttonsShown() const {
    // Only actions with an existing, visible button are counted, and their captions are returned
    // in toolbar order.
    QCoreApplication::processEvents();
    QStringList captions;
    for (QAction* action : window->ActionBar->actions())
      if (QWidget* button = window->ActionBar->widgetForAction(action); button && button->isVisible())
        captions.append(action->text());
    return captions;
  }
  // Clicks the DJBH cell of the given row, making that voucher the grid's current row.
  void choose(int row) const { testsupport::GridUser(window->Grid).clickCell(row, QStringLiteral("DJBH")); }

  // Guarded so the destructor can tell when the window has already gone.
  QPointer<Window> window;

 private:
  shell::ProgramValues values_;
};

// Takes every prompt shown since the last take, which also clears them, and returns only the last
// text, or an empty QString when none was shown.
QString lastPrompt() {
  const QList<platform::ShownPrompt> shown = Prompt::takeShown();
  return shown.isEmpty() ? QString() : shown.last().text;
}

}  // namespace

class DocumentWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Begins scripting with no answers queued, so each test starts from an empty record of shown
  // prompts.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  // 登帐 by mouse: the copies grow, 反登帐 appears and deleting is refused; 反登帐 takes the
  // copies back.
  void postingAndReversalByMouse_data() { testsupport::addEngineRows(); }
  // Book B1 holds 2 copies and voucher 1 brings 5. Posting raises the count to 2 + 5 = 7, and
  // reversal brings it back to 2 with State 0.
  void postingAndReversalByMouse() {
    LIBRARY_TEST_DATABASE(fixture);
    documentstest::addBook(fixture.database(), QStringLiteral("B1"), 2);
    documentstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    VoucherWindowUser<> user(fixture.database());
    // An unposted voucher shows no 反登帐, and the grid's legend has exactly two entries.
    QCOMPARE(user.buttonsShown(), (QStringList{"返回", "登帐", "保存", "删除", "添加"}));
    QList<platform::ColourLegend::Entry> legend = user.window->Grid->legend()->entries();
    QCOMPARE(legend.size(), 2);
    QCOMPARE(legend.at(0).caption, QStringLiteral("未登帐"));
    QCOMPARE(legend.at(1).caption, QStringLiteral("已登帐"));

    user.choose(0);
    user.click(user.window->TallyBtn);
    QCOMPARE(lastPrompt(), QStringLiteral("登帐成功！"));
    QCOMPARE(documentstest::copiesOf(fixture.database(), QStringLiteral("B1")), 7);
    QCOMPARE(user.buttonsShown(), (QStringList{"返回", "反登帐", "登帐", "保存", "删除", "添加"}));
    // Deleting and posting again are both refused on a posted voucher, each with its own prompt.
    user.click(user.window->DelBtn);
    QCOMPARE(lastPrompt(), QStringLiteral("单据已登帐，不可删除！"));
    user.click(user.window->TallyBtn);
    QCOMPARE(lastPrompt(), QStringLiteral("单据已登帐，不可再次登帐！"));

    // StopBtn is the button behind 反登帐, as its prompt confirms.
    user.click(user.window->StopBtn);
    QCOMPARE(lastPrompt(), QStringLiteral("反登帐成功！"));
    QCOMPARE(documentstest::copiesOf(fixture.database(), QStringLiteral("B1")), 2);
    QCOMPARE(documentstest::voucherState(fixture.database(), QStringLiteral("1")), 0);
    QVERIFY(!user.buttonsShown().contains(QStringLiteral("反登帐")));
  }

  // The answer to the posting's COMMIT is lost: the window says what the desks say, never
  // "登帐失败！", and shows the voucher as stored (posted on SQLite, not on PostgreSQL here).
  void unansweredPostingReadsTheListAgain_data() { testsupport::addEngineRows(); }
  // The predicate handed to the fixture reads whether voucher 1 is stored as posted. The window
  // must show exactly one prompt, then match what was actually stored: its row carries the stored
  // State, it has no pending edits, and 反登帐 appears only if State is 1.
  void unansweredPostingReadsTheListAgain() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    documentstest::addBook(database, QStringLiteral("B1"), 2);
    documentstest::addVoucher(database, QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    VoucherWindowUser<> user(database);
    user.choose(0);
    fixture.loseNextCommitAnswer(
        database, [&] { return documentstest::voucherState(database, QStringLiteral("1")) == 1; });
    user.click(user.window->TallyBtn);
    // Clears the database's before-commit hook, so the reads below run without it.
    database.setBeforeCommit({});
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("数据库连接中断，无法确认事务是否已经提交！"));
    const int stored = documentstest::voucherState(database, QStringLiteral("1"));
    // The expected outcome differs by engine: State is 1 on SQLite and 0 on PostgreSQL.
    QCOMPARE(stored, fixture.dialect() == db::Dialect::Sqlite ? 1 : 0);
    const platform::BatchTable& rows = user.window->documents().rows();
    QCOMPARE(rows.value(0, QStringLiteral("State")).toInt(), stored);
    QVERIFY(!rows.hasPendingChanges());
    QCOMPARE(user.buttonsShown().contains(QStringLiteral("反登帐")), stored == 1);
  }

  // Another workstation posted the voucher first: 登帐 says so and the list shows it posted.
  void postingRefusedReadsTheListAgain_data() { testsupport::addEngineRows(); }
  // A second connection marks voucher 1 posted after the window has read it. 登帐 must report the
  // change, leave the copies at 2, and re-read the list so that the row shows State 1 and 反登帐
  // appears.
  void postingRefusedReadsTheListAgain() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    documentstest::addBook(database, QStringLiteral("B1"), 2);
    documentstest::addVoucher(database, QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    VoucherWindowUser<> user(database);
    user.choose(0);
    db::Query(fixture.openAnother(), QStringLiteral("UPDATE TSRK SET State = 1 WHERE DJBH = ?"))
        .add(QStringLiteral("1"))
        .exec();
    user.click(user.window->TallyBtn);
    QCOMPARE(lastPrompt(), QStringLiteral("该单据已被其他工作站修改，已重新读取！"));
    QCOMPARE(documentstest::copiesOf(database, QStringLiteral("B1")), 2);
    const platform::BatchTable& rows = user.window->documents().rows();
    QCOMPARE(rows.value(0, QStringLiteral("State")).toInt(), 1);
    QVERIFY(user.buttonsShown().contains(QStringLiteral("反登帐")));
  }

  // An empty list: 登帐 stops at the voucher's first check, 添加 still adds.
  void emptyListStopsAtTheFirstCheck_data() { testsupport::addEngineRows(); }
  // With no rows, 登帐 fails at its first check, on the barcode. 添加 still appends a row whose DJBH
  // is the first number generated for the fixed today.
  void emptyListStopsAtTheFirstCheck() {
    LIBRARY_TEST_DATABASE(fixture);
    VoucherWindowUser<> user(fixture.database());
    user.click(user.window->TallyBtn);
    QCOMPARE(lastPrompt(), QStringLiteral("没有设定条码，不可登帐！"));
    user.click(user.window->AppendBtn);
    QCOMPARE(user.window->Grid->model()->rowCount(), 1);
    QCOMPARE(user.window->Grid->model()->value(0, QStringLiteral("DJBH")).toString(),
             QStringLiteral("202603150001"));
  }

  // 添加 by key puts the focus into the new voucher's first editor; Enter goes on down the form.
  void addingFocusesTheFirstEditor_data() { testsupport::addEngineRows(); }
  // Ctrl+A on the grid view adds a voucher, and focus lands on DJBH, the panel's first field.
  // Return then moves to RKRQ, the next name in panelFields.
  void addingFocusesTheFirstEditor() {
    LIBRARY_TEST_DATABASE(fixture);
    VoucherWindowUser<> user(fixture.database());
    user.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(user.window.data()));
    user.window->Grid->view()->setFocus();
    QTest::keyClick(user.window->Grid->view(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(user.window->Grid->model()->rowCount(), 1);
    QCOMPARE(QApplication::focusWidget(), user.window->Panel->editorOf(QStringLiteral("DJBH")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), user.window->Panel->editorOf(QStringLiteral("RKRQ")));
  }

  // A value typed and left by Enter goes into its own field, and the next value typed into the
  // next editor: from a drop-down, a date box and a picker box as from a text box.
  void enterMovesOnFromEveryKindOfEditor_data() {
    // Here next is always the field after field in panelFields: CFWZ (23) to TSYS (24), TSKB (15)
    // to TSBC (16), RKRQ (1) to JSRM (2), CBSMC (13) to CBRQ (14). The drop-down values typed are
    // not among their choices, so free text has to survive.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("typedNext");
    for (const char* engine : {"sqlite", "postgres"}) {
      // Every case is repeated for both engines, with the engine name as the prefix of its tag.
      const QByteArray tag = QByteArray(engine) + ":";
      QTest::newRow(tag + "drop-down") << "CFWZ"
                                       << "二楼期刊室X"
                                       << "TSYS"
                                       << "128";
      QTest::newRow(tag + "drop-down, then another") << "TSKB"
                                                     << "X"
                                                     << "TSBC"
                                                     << "Y";
      QTest::newRow(tag + "date box") << "RKRQ"
                                      << "2026-03-01"
                                      << "JSRM"
                                      << "李四";
      QTest::newRow(tag + "picker box") << "CBSMC"
                                        << "人民出版社"
                                        << "CBRQ"
                                        << "2025-01-01";
    }
  }
  // The row's displayText for both fields must equal the typed text exactly, and no prompt may be
  // shown, for instance about the date.
  void enterMovesOnFromEveryKindOfEditor() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, next);
    QFETCH(QString, typedNext);
    LIBRARY_TEST_DATABASE(fixture);
    documentstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    VoucherWindowUser<> user(fixture.database());
    user.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(user.window.data()));
    user.choose(0);
    QWidget* editor = user.window->Panel->editorOf(field);
    // Focus is given with the Tab reason, the way keyboard navigation would give it.
    editor->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), editor);
    testsupport::typeText(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), user.window->Panel->editorOf(next));
    testsupport::typeText(QApplication::focusWidget(), typedNext);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const platform::BatchTable& rows = user.window->documents().rows();
    QCOMPARE(rows.displayText(0, rows.columnOf(field)), typed);
    QCOMPARE(rows.displayText(0, rows.columnOf(next)), typedNext);
    QVERIFY(Prompt::takeShown().isEmpty());
  }

  // At 1024x768 (and lower) the editors scroll where they do not fit: Enter and Tab go through
  // them in reading order, and each one reached is in sight.
  void smallScreenKeepsEveryEditorWithinReach_data() {
    // The scroll-bar check below expects scrolling only under 400 pixels, so the 600-high window
    // fits all editors and the 380-high one must scroll.
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("height");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":enter, 1024x768") << Qt::Key_Return << 600;
      QTest::newRow(QByteArray(engine) + ":enter, lower still") << Qt::Key_Return << 380;
      QTest::newRow(QByteArray(engine) + ":tab, lower still") << Qt::Key_Tab << 380;
    }
  }
  // The window's minimum size hint must fit 1000 by height, or the requested size would not be the
  // one tested. The loop then walks panelFields from DJBH, pressing the key once on each editor.
  void smallScreenKeepsEveryEditorWithinReach() {
    QFETCH(Qt::Key, key);
    QFETCH(int, height);
    LIBRARY_TEST_DATABASE(fixture);
    documentstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    VoucherWindowUser<> user(fixture.database(), {1000, height});
    QVERIFY(user.window->minimumSizeHint().width() <= 1000);
    QVERIFY(user.window->minimumSizeHint().height() <= height);
    user.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(user.window.data()));
    auto* area = user.window->findChild<QScrollArea*>(QStringLiteral("EditorScrollArea"));
    QVERIFY(area);
    // For example, 380 < 400 needs a positive scroll range, while 600 needs none.
    QCOMPARE(area->verticalScrollBar()->maximum() > 0, height < 400);
    user.window->Panel->editorOf(QStringLiteral("DJBH"))->setFocus();
    for (const QString& field : panelFields) {
      QWidget* editor = user.window->Panel->editorOf(field);
      // A field only shown is passed over.
      if (field == "YWMC") {
        // YWMC is read-only and is expected to be skipped by the focus chain, so the next editor
        // is checked without pressing a key here.
        QVERIFY(qobject_cast<QLineEdit*>(editor)->isReadOnly());
        continue;
      }
      QCOMPARE(QApplication::focusWidget(), editor);
      // The editor's rectangle is mapped into the viewport's coordinates; an intersection means it
      // is at least partly in sight.
      const QRect shown(editor->mapTo(area->viewport(), QPoint(0, 0)), editor->size());
      QVERIFY2(area->viewport()->rect().intersects(shown), qPrintable(field));
      // TSZY is the last field, so no key is pressed after it.
      if (field != "TSZY") QTest::keyClick(editor, key);
    }
  }

  // A window may hide 登帐, 保存 and 删除 on a posted voucher.
  void windowDecidesItsButtons_data() { testsupport::addEngineRows(); }
  // Voucher 1 is stored unposted (State 0) and voucher 2 posted (State 1); only the posted one
  // loses 登帐, 保存 and 删除.
  void windowDecidesItsButtons() {
    LIBRARY_TEST_DATABASE(fixture);
    documentstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    documentstest::addVoucher(fixture.database(), QStringLiteral("2"), QStringLiteral("B1"), 5, 1, today);
    VoucherWindowUser<HidingVoucherWindow> user(fixture.database());
    user.choose(0);
    QCOMPARE(user.buttonsShown(), (QStringList{"返回", "登帐", "保存", "删除", "添加"}));
    user.choose(1);
    QCOMPARE(user.buttonsShown(), (QStringList{"返回", "反登帐", "添加"}));
  }

  // The withdrawal twin: the grid alone, two columns frozen, vouchers whose book is gone left
  // out.
  void twinShowsTheGridAlone_data() { testsupport::addEngineRows(); }
  // Of the three withdrawals, only the one pointing at the seeded book is listed. The window shows
  // only 返回, has no editor scroll area, and shows the joined TSName in column 1.
  void twinShowsTheGridAlone() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    documentstest::addBook(database, QStringLiteral("B1"), 2);
    // Reads the Id of the only book seeded so far.
    const int book = db::Query(database, QStringLiteral("SELECT Id FROM TSDA")).scalar().toInt();
    // After only B1 has been added, ids book + 1 and -1 match no TSDA row, so the join drops
    // vouchers 2 and 3.
    for (const auto& [number, id] : {std::pair{"1", book}, {"2", book + 1}, {"3", -1}})
      db::Query(database, QStringLiteral("INSERT INTO TSZX (DJBH, TSId, ZXSL, ZXRQ, JSRM, State) "
                                         "VALUES (?, ?, 1, ?, '李四', 0)"))
          .add(QString::fromLatin1(number))
          .add(id)
          .add(today)
          .exec();
    VoucherWindowUser<WithdrawalTwin> user(fixture.database());
    QCOMPARE(user.buttonsShown(), QStringList{"返回"});
    QVERIFY(!user.window->findChild<QScrollArea*>(QStringLiteral("EditorScrollArea")));
    QCOMPARE(user.window->Grid->frozenColumnCount(), 2);
    QCOMPARE(user.window->Grid->model()->rowCount(), 1);
    QCOMPARE(user.window->Grid->cellText(0, 1), QStringLiteral("图书"));
  }

  // The binding twin lists the issues of the voucher clicked, read again for each.
  void twinShowsTheRowsOfTheDocumentClicked_data() { testsupport::addEngineRows(); }
  // Volumes 7 and 8 belong to vouchers 1 and 2, each with one issue. A second connection then
  // binds Q3 to volume 8. Choosing row 1 must show two issues with Q3 second, proving the rows are
  // read again on each choice; returning to row 0 shows one.
  void twinShowsTheRowsOfTheDocumentClicked() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    documentstest::addVolume(database, 7, QStringLiteral("1"), today);
    documentstest::addVolume(database, 8, QStringLiteral("2"), today);
    documentstest::bindIssue(database, 7, documentstest::addIssue(database, QStringLiteral("Q1")));
    documentstest::bindIssue(database, 8, documentstest::addIssue(database, QStringLiteral("Q2")));
    VoucherWindowUser<BindingTwin> user(database);
    QCOMPARE(user.window->Issues->cellText(0, 0), QStringLiteral("Q1"));
    documentstest::bindIssue(fixture.openAnother(), 8,
                             documentstest::addIssue(database, QStringLiteral("Q3")));
    user.choose(1);
    QCOMPARE(user.window->Issues->model()->rowCount(), 2);
    QCOMPARE(user.window->Issues->cellText(1, 0), QStringLiteral("Q3"));
    user.choose(0);
    QCOMPARE(user.window->Issues->model()->rowCount(), 1);
  }
};

// Builds the executable's main, which creates the application object the widget tests need and
// runs every slot.
QTEST_MAIN(DocumentWindowTest)
#include "tst_documentwindow.moc"
