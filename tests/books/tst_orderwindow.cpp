/*
 * Drives the book order windows through their widgets on each database engine: the managing form
 * TTSDGGLForm, its query twin TTSDGCXForm, the publisher picker and the order picker
 * TChooseCGDDForm. Each test seeds TSDG rows with the helpers below, opens a window through
 * OpenWindow on a fixed day, and then acts only by clicks and keys. Prompt answers are scripted
 * just before the action that raises a question. init clears the script and cleanup stops it, so
 * no answer carries into the next test. Results are checked three ways: the prompts shown, the
 * state of the widgets, and the rows read back with Query.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include "platform/widgets/ButtonLineEdit.h"

#include "books/orders/BookOrderPanel.h"
#include "books/orders/TChooseCGDDForm.h"
#include "books/orders/TTSDGCXForm.h"
#include "books/orders/TTSDGGLForm.h"
#include "circulation/pickers/TChooseCBSForm.h"
#include "documents/OpenDocumentWindow.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"
#include "support/WhileShown.h"

using books::TTSDGCXForm;
using books::TTSDGGLForm;
using db::Query;
using documents::DocumentWindow;
using documentstest::OpenWindow;
using documentstest::promptsShown;
using platform::Prompt;
using platform::PromptAnswer;

namespace {

// The one day every window opens on and every seeded order carries, so generated numbers and the
// default period come out the same on every run.
const QDate today(2026, 3, 15);

// Inserts one order with a fixed Name, DGSL of 10 and DGRY. The state decides what the window
// allows for the order, and a typeId left null gives it no class. The refusal test compares the
// stored Name back against the one written here.
void addOrder(const db::Database& database, const QString& number, int state, const QVariant& typeId = {}) {
  Query(database, QStringLiteral("INSERT INTO TSDG (DGBH, Name, DGSL, DGRQ, DGRY, State, TypeId) "
                                 "VALUES (?, '图书', 10, ?, '李四', ?, ?)"))
      .add(number)
      .add(today)
      .add(state)
      .add(typeId)
      .exec();
}

// Reads one column of the order with this number. field is pasted into the SQL text, so callers
// pass only column names written in these tests.
QVariant orderValue(const db::Database& database, const QString& number, const QString& field) {
  return Query(database, QStringLiteral("SELECT %1 FROM TSDG WHERE DGBH = ?").arg(field))
      .add(number)
      .scalar();
}

// Counts every order, so a test can show whether a new order was dropped or written.
int orderCount(const db::Database& database) {
  return Query(database, QStringLiteral("SELECT count(*) FROM TSDG")).scalar().toInt();
}

// The question asked before unsaved changes are left behind, by closing or by re-reading the list.
// Tests compare prompts against it word for word.
const QString pendingQuestion = QStringLiteral("数据已经修改，需要保存吗？");

}  // namespace

// Each _data slot adds one row per engine, so every test runs once for each engine, and each run
// declares its own fixture.
class OrderWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Starts each test with an empty script. A test that needs answers scripts them right before the
  // action that asks.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  void actionBarAsTheOperatorSeesIt_data() { testsupport::addEngineRows(); }
  void actionBarAsTheOperatorSeesIt() {
    LIBRARY_TEST_DATABASE(fixture);
    OpenWindow<TTSDGGLForm> orders(fixture.database(), today);
    QStringList captions;
    // Hidden actions are left out except StopBtn, which is listed even while hidden so that its
    // place in the bar is checked too.
    for (QAction* action : orders.window->ActionBar->actions())
      if (orders.shows(action) || action == orders.window->StopBtn) captions.append(action->text());
    QCOMPARE(captions, (QStringList{"返回", "终止", "保存", "删除", "添加"}));
    // The default period runs from one month before the fixed day up to the fixed day itself.
    QCOMPARE(orders.window->minDateEdit->text(), QStringLiteral("2026-02-15"));
    QCOMPARE(orders.window->MaxDateEdit->text(), QStringLiteral("2026-03-15"));
    // An empty list: 终止 hidden, nothing to edit.
    QVERIFY(!orders.shows(orders.window->StopBtn));
    // With no rows there is no current order, so the editors stay disabled.
    QVERIFY(!orders.editor(QStringLiteral("Name"))->isEnabled());
  }

  // 添加, type, close: the question comes; Cancel keeps the window, No closes it and no order
  // is written.
  void closingWithANewOrderAsks_data() { testsupport::addEngineRows(); }
  void closingWithANewOrderAsks() {
    LIBRARY_TEST_DATABASE(fixture);
    OpenWindow<TTSDGGLForm> orders(fixture.database(), today);
    // 添加 fills DGBH as the fixed day's digits followed by 0001, and fills DGRY without anything
    // being typed.
    orders.click(orders.window->AppendBtn);
    QCOMPARE(orders.editor(QStringLiteral("DGBH"))->text(), QStringLiteral("202603150001"));
    QCOMPARE(orders.editor(QStringLiteral("DGRY"))->text(), QStringLiteral("张三"));
    QLineEdit* name = orders.editor(QStringLiteral("Name"));
    name->setFocus();
    // Typing into Name is what leaves a change pending, which is why the close below asks.
    testsupport::typeText(name, QStringLiteral("新书"));

    Prompt::scriptAnswers({PromptAnswer::Cancel});
    orders.click(orders.window->CloseBtn);
    // Each call of promptsShown is expected to list only the prompts since the previous call, so
    // each close here raises exactly one question.
    QCOMPARE(promptsShown(), QStringList{pendingQuestion});
    QVERIFY(!orders.isClosed());

    // No closes without saving. The order count of zero shows that the new row was dropped rather
    // than written.
    Prompt::scriptAnswers({PromptAnswer::No});
    orders.click(orders.window->CloseBtn);
    QCOMPARE(promptsShown(), QStringList{pendingQuestion});
    QVERIFY(orders.isClosed());
    QCOMPARE(orderCount(fixture.database()), 0);
  }

  // What is typed and not yet left counts: Ctrl+S in the editor saves it.
  void ctrlKeysActInsideAnEditor_data() { testsupport::addEngineRows(); }
  void ctrlKeysActInsideAnEditor() {
    LIBRARY_TEST_DATABASE(fixture);
    // One order exists, so the editors are enabled on it.
    addOrder(fixture.database(), QStringLiteral("1"), 0);
    OpenWindow<TTSDGGLForm> orders(fixture.database(), today);
    QLineEdit* name = orders.editor(QStringLiteral("Name"));
    name->setFocus();
    // selectAll makes the typed text replace the stored Name instead of adding to it.
    name->selectAll();
    testsupport::typeText(name, QStringLiteral("new"));
    // The key is sent to the editor, not the grid. The table already holds the new Name
    // afterwards, so the text still in the box is taken into the save without the box being left.
    QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(orderValue(fixture.database(), QStringLiteral("1"), QStringLiteral("Name")).toString(),
             QStringLiteral("new"));

    // Ctrl+A adds an order rather than selecting the editor's text; Ctrl+D deletes it again.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    // Two rows now: the saved order and the new one. The new number again ends in 0001, even
    // though an order numbered 1 exists.
    QCOMPARE(orders.window->Grid->model()->rowCount(), 2);
    QCOMPARE(orders.editor(QStringLiteral("DGBH"))->text(), QStringLiteral("202603150001"));
    // Ctrl+D goes to the LXRM editor rather than the grid. Removing the unsaved new row leaves
    // nothing unsaved and asks nothing.
    QTest::keyClick(orders.editor(QStringLiteral("LXRM")), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(orders.window->Grid->model()->rowCount(), 1);
    QVERIFY(!orders.window->hasUnsavedRows());
    QVERIFY(promptsShown().isEmpty());
  }

  // A number the order cannot hold, still in its box: 保存, by key or button, says why and
  // saves nothing, not even what was typed before.
  void refusedTypedValueStopsTheSave_data() {
    // Rows are built by hand here, crossing each engine with the two ways of saving, which gives
    // four runs.
    QTest::addColumn<bool>("byKey");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:ctrl+s", engine) << true;
      QTest::addRow("%s:button", engine) << false;
    }
  }
  void refusedTypedValueStopsTheSave() {
    QFETCH(bool, byKey);
    LIBRARY_TEST_DATABASE(fixture);
    addOrder(fixture.database(), QStringLiteral("1"), 0);
    OpenWindow<TTSDGGLForm> orders(fixture.database(), today);
    QLineEdit* name = orders.editor(QStringLiteral("Name"));
    name->setFocus();
    name->selectAll();
    testsupport::typeText(name, QStringLiteral("new"));
    QLineEdit* quantity = orders.editor(QStringLiteral("DGSL"));
    // Tab leaves the Name box first, so the new Name is already taken into the row. The refused
    // quantity must still stop it from being written.
    QTest::keyClick(name, Qt::Key_Tab);
    quantity->setFocus();
    quantity->selectAll();
    // abc cannot be a quantity, and it is still in its box when the save starts.
    testsupport::typeText(quantity, QStringLiteral("abc"));
    if (byKey)
      QTest::keyClick(quantity, Qt::Key_S, Qt::ControlModifier);
    else
      orders.click(orders.window->SaveBtn);
    // Exactly one prompt is shown, the refusal; no pending-change question follows it.
    QCOMPARE(promptsShown().size(), 1);
    // The stored Name is still the seeded one. The row stays unsaved, so what was typed is kept in
    // the window.
    QCOMPARE(orderValue(fixture.database(), QStringLiteral("1"), QStringLiteral("Name")).toString(),
             QStringLiteral("图书"));
    QVERIFY(orders.window->hasUnsavedRows());
  }

  void stateDecidesEditorsAndTermination_data() { testsupport::addEngineRows(); }
  void stateDecidesEditorsAndTermination() {
    LIBRARY_TEST_DATABASE(fixture);
    // Each order's number equals its state, so choose can pick an order by its state.
    addOrder(fixture.database(), QStringLiteral("0"), 0);
    addOrder(fixture.database(), QStringLiteral("1"), 1);
    addOrder(fixture.database(), QStringLiteral("2"), 2);
    OpenWindow<TTSDGGLForm> orders(fixture.database(), today);

    orders.choose(QStringLiteral("0"));
    // State 0: 终止 is hidden and the editors are enabled. State 1: 终止 is shown and the editors stay
    // enabled, but 删除 is refused with a prompt.
    QVERIFY(!orders.shows(orders.window->StopBtn));
    QVERIFY(orders.editor(QStringLiteral("DGBH"))->isEnabled());
    orders.choose(QStringLiteral("1"));
    QVERIFY(orders.shows(orders.window->StopBtn));
    QVERIFY(orders.editor(QStringLiteral("DGBH"))->isEnabled());
    orders.click(orders.window->DelBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("订单已执行，不可删除！")});

    // State 2 disables the line editors and the TSZYDBMemo summary. 终止 then moves the current
    // document to state 3, and 终止 stays shown.
    orders.choose(QStringLiteral("2"));
    QVERIFY(!orders.editor(QStringLiteral("Name"))->isEnabled());
    QVERIFY(!orders.window->Panel->TSZYDBMemo->isEnabled());
    orders.click(orders.window->StopBtn);
    QCOMPARE(orders.window->documents().currentState(), 3);
    QVERIFY(orders.shows(orders.window->StopBtn));

    // 终止 stays in the window until saved: No to the question leaves the order as it was.
    Prompt::scriptAnswers({PromptAnswer::No});
    // Ctrl+Q on the grid closes the window. Answering No discards the termination, so the table
    // still holds state 2.
    QTest::keyClick(orders.window->Grid->view(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(promptsShown(), QStringList{pendingQuestion});
    QVERIFY(orders.isClosed());
    QCOMPARE(orderValue(fixture.database(), QStringLiteral("2"), QStringLiteral("State")).toInt(), 2);
  }

  // 终止 on an order already terminated leaves a pending change too: closing asks.
  void terminatingATerminatedOrderAsksBeforeClosing_data() { testsupport::addEngineRows(); }
  void terminatingATerminatedOrderAsksBeforeClosing() {
    LIBRARY_TEST_DATABASE(fixture);
    // The order is already in state 3. 终止 changes no value, yet it still counts as a pending
    // change.
    addOrder(fixture.database(), QStringLiteral("3"), 3);
    OpenWindow<TTSDGGLForm> orders(fixture.database(), today);
    orders.choose(QStringLiteral("3"));
    orders.click(orders.window->StopBtn);
    // Yes saves before closing. The stored state is 3 either way, so this run checks the question
    // and the closing, not a changed value.
    Prompt::scriptAnswers({PromptAnswer::Yes});
    QTest::keyClick(orders.window->Grid->view(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(promptsShown(), QStringList{pendingQuestion});
    QVERIFY(orders.isClosed());
    QCOMPARE(orderValue(fixture.database(), QStringLiteral("3"), QStringLiteral("State")).toInt(), 3);
  }

  void queryChecksDatesThenAsks_data() { testsupport::addEngineRows(); }
  void queryChecksDatesThenAsks() {
    LIBRARY_TEST_DATABASE(fixture);
    OpenWindow<TTSDGGLForm> orders(fixture.database(), today);
    // The unsaved new row would make a valid period ask. The date checks come first, and their
    // prompts are the only ones shown.
    orders.click(orders.window->AppendBtn);

    // Month 13 fails the start date. Next, an unreadable end date with a valid start fails the end
    // date.
    orders.window->minDateEdit->setText(QStringLiteral("2026-13-01"));
    orders.click(orders.window->RefreshBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("起始日期格式错误")});
    orders.window->minDateEdit->setText(QStringLiteral("2026-01-01"));
    orders.window->MaxDateEdit->setText(QStringLiteral("x"));
    orders.click(orders.window->RefreshBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("终止日期格式错误")});

    orders.window->MaxDateEdit->setText(QStringLiteral("2026-03-31"));
    // Cancel keeps the new row and the edited end date, and the list is not read again.
    Prompt::scriptAnswers({PromptAnswer::Cancel});
    orders.click(orders.window->RefreshBtn);
    QCOMPARE(promptsShown(), QStringList{pendingQuestion});
    QCOMPARE(orders.window->Grid->model()->rowCount(), 1);
    QCOMPARE(orders.window->MaxDateEdit->text(), QStringLiteral("2026-03-31"));

    // Yes saves the new order and then reads the list again. The one saved order falls inside the
    // period and is the grid's only row.
    Prompt::scriptAnswers({PromptAnswer::Yes});
    orders.click(orders.window->RefreshBtn);
    QCOMPARE(promptsShown(), QStringList{pendingQuestion});
    QCOMPARE(orderCount(fixture.database()), 1);
    QCOMPARE(orders.window->Grid->model()->rowCount(), 1);
  }

  // The twin: only 查询 and 返回, editors that only show, the class as "[number]name".
  void queryTwinOnlyShows_data() { testsupport::addEngineRows(); }
  void queryTwinOnlyShows() {
    LIBRARY_TEST_DATABASE(fixture);
    // A class row is created first, and its id becomes the order's TypeId. RETURNING is used on
    // both engines.
    const QVariant typeId =
        Query(fixture.database(), QStringLiteral("INSERT INTO BookTypeDetail (LvCode, "
                                                 "ParentLvCode, Code, Name) VALUES ('01', "
                                                 "'', 'A', '马列主义') RETURNING Id"))
            .scalar();
    addOrder(fixture.database(), QStringLiteral("1"), 0, typeId);
    OpenWindow<TTSDGCXForm> twin(fixture.database(), today);
    QStringList captions;
    // Every action in the bar is listed here, hidden or not, and 返回 is the only one.
    for (QAction* action : twin.window->ActionBar->actions()) captions.append(action->text());
    QCOMPARE(captions, QStringList{"返回"});
    // The class shows its Code in brackets, followed by its Name.
    QCOMPARE(twin.editor(QStringLiteral("TypeName"))->text(), QStringLiteral("[A]马列主义"));
    QLineEdit* name = twin.editor(QStringLiteral("Name"));
    QVERIFY(name->isReadOnly());
    // Ctrl+A adds nothing in the twin, so one row remains.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(twin.window->Grid->model()->rowCount(), 1);
    // Nothing is pending, so the close asks nothing.
    twin.click(twin.window->CloseBtn);
    QVERIFY(promptsShown().isEmpty());
    QVERIFY(twin.isClosed());
  }

  // The publisher's ellipsis: 确认 puts the publisher's name and ISBN prefix into the order.
  void publisherPickerFillsTheOrder_data() { testsupport::addEngineRows(); }
  void publisherPickerFillsTheOrder() {
    LIBRARY_TEST_DATABASE(fixture);
    // The only publisher. The picker is confirmed without choosing a row.
    Query(fixture.database(),
          QStringLiteral("INSERT INTO CBSLB (ISBN, Name) VALUES ('7-04', '高等教育出版社')"))
        .exec();
    addOrder(fixture.database(), QStringLiteral("1"), 0);
    OpenWindow<TTSDGGLForm> orders(fixture.database(), today);
    platform::ButtonLineEdit* publisher = orders.window->Panel->CBSMCDBButtonEdit;
    // The first QToolButton child of the ButtonLineEdit is taken as its ellipsis. value(0) gives
    // null when there is none, and the QVERIFY catches that.
    QWidget* ellipsis = publisher->findChildren<QToolButton*>().value(0);
    QVERIFY(ellipsis);
    // The lambda presses 确认 through the picker's own toolbar button, the way a mouse would.
    // whileShown must report true.
    QVERIFY(whileShown<circulation::TChooseCBSForm>(ellipsis, [](circulation::TChooseCBSForm& picker) {
      auto* bar = picker.findChild<QToolBar*>();
      QTest::mouseClick(bar->widgetForAction(picker.OkBtn), Qt::LeftButton);
    }));
    QCOMPARE(publisher->text(), QStringLiteral("高等教育出版社"));
    QCOMPARE(orders.editor(QStringLiteral("ISBN"))->text(), QStringLiteral("7-04"));
    // Filling the order from the picker leaves its row unsaved.
    QVERIFY(orders.window->hasUnsavedRows());
  }

  // Enter moves on to the next editor; in the summary it starts a new line.
  void enterActsAsTab_data() { testsupport::addEngineRows(); }
  void enterActsAsTab() {
    LIBRARY_TEST_DATABASE(fixture);
    addOrder(fixture.database(), QStringLiteral("1"), 0);
    OpenWindow<TTSDGGLForm> orders(fixture.database(), today);
    orders.window->activateWindow();
    // Focus moves are checked through QApplication::focusWidget, so the test waits until the
    // window is active first.
    QVERIFY(QTest::qWaitForWindowActive(orders.window.data()));
    QLineEdit* number = orders.editor(QStringLiteral("DGBH"));
    number->setFocus();
    QTest::keyClick(number, Qt::Key_Return);
    // Enter on DGBH lands on the DGRQ editor, found through Panel->editorOf.
    QCOMPARE(QApplication::focusWidget(), orders.window->Panel->editorOf(QStringLiteral("DGRQ")));
    QPlainTextEdit* summary = orders.window->Panel->TSZYDBMemo;
    summary->setFocus();
    QTest::keyClicks(summary, QStringLiteral("ab"));
    // In the QPlainTextEdit, Enter inserts a line break and focus stays in the summary.
    QTest::keyClick(summary, Qt::Key_Return);
    QTest::keyClicks(summary, QStringLiteral("cd"));
    QCOMPARE(QApplication::focusWidget(), summary);
    QCOMPARE(summary->toPlainText(), QStringLiteral("ab\ncd"));
  }

  // Enter after the period's end goes on to the list, past the action bar: a second Enter must
  // not press 返回.
  void enterAfterThePeriodGoesToTheList_data() { testsupport::addEngineRows(); }
  void enterAfterThePeriodGoesToTheList() {
    LIBRARY_TEST_DATABASE(fixture);
    addOrder(fixture.database(), QStringLiteral("1"), 0);
    OpenWindow<TTSDGGLForm> orders(fixture.database(), today);
    orders.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(orders.window.data()));
    QLineEdit* end = orders.window->MaxDateEdit;
    // A mouse click, not setFocus, puts the caret in the end-date box.
    QTest::mouseClick(end, Qt::LeftButton);
    QTest::keyClick(end, Qt::Key_Return);
    // Enter skips the action bar and lands on the grid view.
    QCOMPARE(QApplication::focusWidget(), orders.window->Grid->view());
    // A second Enter on the grid keeps the window open and asks nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(orders.window->isVisible());
    QVERIFY(promptsShown().isEmpty());
  }

  // The order picker reads its orders once: a second use lists what the first one did.
  void orderPickerKeepsItsFirstList_data() { testsupport::addEngineRows(); }
  void orderPickerKeepsItsFirstList() {
    LIBRARY_TEST_DATABASE(fixture);
    addOrder(fixture.database(), QStringLiteral("1"), 0);
    // Three orders in states 0, 1 and 2, of which the picker lists two.
    addOrder(fixture.database(), QStringLiteral("2"), 1);
    addOrder(fixture.database(), QStringLiteral("3"), 2);
    QWidget caller;
    // instance hands back a reference owned elsewhere, so later calls can be compared with it by
    // address.
    books::TChooseCGDDForm& picker = books::TChooseCGDDForm::instance(fixture.database(), &caller);
    QCOMPARE(picker.windowTitle(), QStringLiteral("选择图书订单"));
    QCOMPARE(picker.list().rowCount(), 2);
    // Every order moves to state 3, after the picker has already read its list.
    Query(fixture.database(), QStringLiteral("UPDATE TSDG SET State=3")).exec();
    // The same arguments give back the same object, and its list is not read again: still two
    // rows, with order 1 current.
    QCOMPARE(&books::TChooseCGDDForm::instance(fixture.database(), &caller), &picker);
    QCOMPARE(picker.list().rowCount(), 2);
    QCOMPARE(picker.chosenValue(QStringLiteral("DGBH")).toString(), QStringLiteral("1"));
  }
};

// QTEST_MAIN creates a QApplication, which these tests need because they show windows.
QTEST_MAIN(OrderWindowTest)
#include "tst_orderwindow.moc"
