/*
 * Drives the book accession voucher window and its read-only twin with Qt Test on each database
 * engine row, clicking toolbar actions or pressing keys, then checking editors, prompt texts and
 * stored rows. Prompt answers are scripted: init starts each test with an empty script, a test
 * queues answers just before the click that asks, and promptsShown returns what was shown.
 * OpenWindow wraps a form opened on the fixture database for a fixed day. OtherWorkstation opens a
 * second connection's voucher list and posts or reverses the same voucher, so the window holds a
 * state that is out of date. Results are checked both through the window's widgets and directly in
 * the tables with Query.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "AccessionFixture.h"
#include "books/accession/AccessionPanel.h"
#include "books/accession/AccessionPosting.h"
#include "books/accession/BookAccessions.h"
#include "books/accession/TTSRKCXForm.h"
#include "books/accession/TTSRKGLForm.h"
#include "books/orders/TChooseCGDDForm.h"
#include "documents/OpenDocumentWindow.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"
#include "support/WhileShown.h"

using books::TTSRKCXForm;
using books::TTSRKGLForm;
using bookstest::accessionCopiesOf;
using bookstest::orderStateAndReceived;
using db::Query;
using documentstest::OpenWindow;
using documentstest::promptsShown;
using platform::Prompt;
using platform::PromptAnswer;

namespace {

// A fixed day, so the range the window opens on and the voucher number each test expects are the
// same on every run.
const QDate today(2026, 3, 15);
// Start of the listed range; orders added on this day fall inside the range that the window and
// OtherWorkstation open.
const QDate monthAgo(2026, 2, 15);

// Counts every stored voucher, whatever its state, to prove whether a close, a refused action or a
// save wrote one.
int voucherCount(const db::Database& database) {
  return Query(database, QStringLiteral("SELECT count(*) FROM TSRK")).scalar().toInt();
}

// The accession window of another workstation, posting or reversing its current voucher.
struct OtherWorkstation {
  // Opens the same kind of voucher list as the window, over the same range, on the connection
  // given; with one voucher stored, its current voucher is the one the window shows.
  explicit OtherWorkstation(const db::Database& database)
      : vouchers(database, books::BookAccessions::accessionWindow()) {
    vouchers.open(monthAgo, today);
  }
  // Only the result's message is kept; tests compare it with the success text to know the change
  // is stored before the window acts.
  QString post() { return vouchers.post(posting).message; }
  QString unpost() { return vouchers.unpost(posting).message; }
  documents::DocumentList vouchers;
  books::AccessionPosting posting;
};

}  // namespace

class AccessionWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test starts with no queued answers, and cleanup ends scripting, so any answer a test
  // needs is queued by that test itself.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  // 添加, type, close: the question comes; Cancel keeps the window, No closes it and no
  // voucher is written.
  void closingWithANewVoucherAsks_data() { testsupport::addEngineRows(); }
  void closingWithANewVoucherAsks() {
    LIBRARY_TEST_DATABASE(fixture);
    OpenWindow<TTSRKGLForm> vouchers(fixture.database(), today);
    QCOMPARE(vouchers.window->windowTitle(), QStringLiteral("图书入库管理"));
    // After 添加 the number and handler are filled in at once, before anything is typed.
    vouchers.click(vouchers.window->AppendBtn);
    QCOMPARE(vouchers.editor(QStringLiteral("DJBH"))->text(), QStringLiteral("202603150001"));
    QCOMPARE(vouchers.editor(QStringLiteral("JSRM"))->text(), QStringLiteral("张三"));
    QLineEdit* name = vouchers.editor(QStringLiteral("Name"));
    name->setFocus();
    // Typing marks the new voucher as modified, and that is what makes closing ask the question.
    testsupport::typeText(name, QStringLiteral("新书"));

    // Cancel on the first close keeps the window; the second close answers No, which closes it and
    // discards the voucher.
    Prompt::scriptAnswers({PromptAnswer::Cancel});
    vouchers.click(vouchers.window->CloseBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("数据已经修改，需要保存吗？")});
    QVERIFY(!vouchers.isClosed());

    Prompt::scriptAnswers({PromptAnswer::No});
    vouchers.click(vouchers.window->CloseBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("数据已经修改，需要保存吗？")});
    QVERIFY(vouchers.isClosed());
    // No means discard: nothing reached TSRK.
    QCOMPARE(voucherCount(fixture.database()), 0);
  }

  // A new voucher filled from an order of 10 with 4 received: 6 proposed; 登帐 makes the book
  // and completes the order, 反登帐 takes it back to 部分执行.
  void copyFromAnOrderPostAndReverse_data() { testsupport::addEngineRows(); }
  void copyFromAnOrderPostAndReverse() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Order D1 has 10 ordered and 4 received; its starting state 1 is also the state that reversal
    // returns it to below.
    bookstest::addOrder(database, QStringLiteral("D1"), 10, 4, 1, monthAgo,
                        {{QStringLiteral("BarCode"), QStringLiteral("B7")},
                         {QStringLiteral("TypeId"), bookstest::addClass(database)},
                         {QStringLiteral("LXRM"), QStringLiteral("新华书店")}});
    OpenWindow<TTSRKGLForm> vouchers(database, today);
    vouchers.click(vouchers.window->AppendBtn);
    // The first tool button inside the order editor is the one that opens the order picker;
    // value(0) yields null if there is none, and the next check catches that.
    QWidget* ellipsis = vouchers.window->Panel->DDBHDBButtonEdit->findChildren<QToolButton*>().value(0);
    QVERIFY(ellipsis);
    // whileShown clicks the button and runs the lambda while the picker is up; OK takes the
    // picker's current order, the only one stored.
    QVERIFY(whileShown<books::TChooseCGDDForm>(ellipsis, [](books::TChooseCGDDForm& picker) {
      auto* bar = picker.findChild<QToolBar*>();
      QTest::mouseClick(bar->widgetForAction(picker.OkBtn), Qt::LeftButton);
    }));
    QCOMPARE(vouchers.editor(QStringLiteral("DDBH"))->text(), QStringLiteral("D1"));
    // Proposed quantity: 10 ordered − 4 received = 6.
    QCOMPARE(vouchers.editor(QStringLiteral("RKSL"))->text(), QStringLiteral("6"));
    QCOMPARE(vouchers.editor(QStringLiteral("GYCS"))->text(), QStringLiteral("新华书店"));
    QCOMPARE(vouchers.editor(QStringLiteral("TypeName"))->text(), QStringLiteral("马列主义"));
    QCOMPARE(vouchers.editor(QStringLiteral("DJBH"))->text(), QStringLiteral("202603150001"));

    vouchers.click(vouchers.window->TallyBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("登帐成功！")});
    // Posting completes the order: state 2 and 4 + 6 = 10 received, and the book with barcode B7
    // holds the 6 copies.
    QCOMPARE(orderStateAndReceived(database, QStringLiteral("D1")), qMakePair(2, 10));
    QCOMPARE(accessionCopiesOf(database, QStringLiteral("B7")), 6);
    // A posted voucher offers 反登帐 and can no longer be edited.
    QVERIFY(vouchers.shows(vouchers.window->StopBtn));
    QVERIFY(!vouchers.editor(QStringLiteral("Name"))->isEnabled());

    vouchers.click(vouchers.window->StopBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("反登帐成功！")});
    // Reversal restores state 1 and 4 received and takes the 6 copies back, but the book row
    // stays: the count is still 1.
    QCOMPARE(orderStateAndReceived(database, QStringLiteral("D1")), qMakePair(1, 4));
    QCOMPARE(accessionCopiesOf(database, QStringLiteral("B7")), 0);
    QCOMPARE(bookstest::bookCount(database), 1);
    QVERIFY(!vouchers.shows(vouchers.window->StopBtn));
    QVERIFY(vouchers.editor(QStringLiteral("Name"))->isEnabled());
  }

  // By keys alone: Ctrl+A, Enter down to the order box, F4 (or Alt+Down) opens the order
  // picker and Enter takes its order; 开本 typed and left by Enter, then 语种, each keeps its
  // own value; Tab reaches 登帐 and Space (or Enter) posts the voucher.
  void postedByKeysAlone_data() {
    // Whether the picker opens with Alt+Down rather than F4.
    QTest::addColumn<bool>("altDown");
    // The key that activates 登帐 once it has focus: Space or Return.
    QTest::addColumn<Qt::Key>("press");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":F4, Space") << false << Qt::Key_Space;
      QTest::newRow(QByteArray(engine) + ":Alt+Down, Enter") << true << Qt::Key_Return;
    }
  }
  void postedByKeysAlone() {
    QFETCH(bool, altDown);
    QFETCH(Qt::Key, press);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    bookstest::addOrder(database, QStringLiteral("D1"), 10, 4, 1, monthAgo,
                        {{QStringLiteral("BarCode"), QStringLiteral("B7")},
                         {QStringLiteral("TypeId"), bookstest::addClass(database)}});
    OpenWindow<TTSRKGLForm> vouchers(database, today);
    TTSRKGLForm* window = vouchers.window;
    // Key events only reach an active window, so the test waits for activation before it sends
    // any.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->Grid->view()->setFocus();
    // Ctrl+A on the grid adds a new voucher, just as 添加 does.
    QTest::keyClick(window->Grid->view(), Qt::Key_A, Qt::ControlModifier);
    // Presses Enter on whatever has focus until the target has it; the limit of 40 ends the loop
    // if Enter never gets there, and the result tells the caller which case happened.
    const auto enterUntil = [](QWidget* target) {
      for (int step = 0; step < 40 && QApplication::focusWidget() != target; ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      return QApplication::focusWidget() == target;
    };
    QLineEdit* order = window->Panel->DDBHDBButtonEdit;
    QVERIFY(enterUntil(order));
    QVERIFY(whileShownBy<books::TChooseCGDDForm>(
        [&] {
          // Either key is sent to the order box itself; the picker must open from that box.
          QTest::keyClick(order, altDown ? Qt::Key_Down : Qt::Key_F4,
                          altDown ? Qt::AltModifier : Qt::NoModifier);
        },
        [](books::TChooseCGDDForm& picker) {
          // Where the picker's window sends the keys.
          QWidget* focused = picker.focusWidget();
          // Enter goes to the picker's own focus widget, which must lie inside the picker, so the
          // key accepts there and not in the voucher window behind it.
          QVERIFY(focused && picker.isAncestorOf(focused));
          QTest::keyClick(focused, Qt::Key_Return);
        }));
    QCOMPARE(vouchers.editor(QStringLiteral("DDBH"))->text(), QStringLiteral("D1"));
    QCOMPARE(vouchers.editor(QStringLiteral("RKSL"))->text(), QStringLiteral("6"));
    // Once the picker closes, the window is made active again; focus comes back through the event
    // loop, so QTRY_COMPARE waits for it to return to the order box.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_COMPARE(QApplication::focusWidget(), order);

    // 开本 and 语种 are each typed and left with Enter; the batch row is checked afterwards, which
    // proves that each Enter committed its editor's text to its own column.
    QVERIFY(enterUntil(window->Panel->editorOf(QStringLiteral("TSKB"))));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), window->Panel->editorOf(QStringLiteral("TSYZ")));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Y"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const platform::BatchTable& rows = window->documents().rows();
    const int row = rows.currentRow();
    QCOMPARE(rows.value(row, QStringLiteral("TSKB")).toString(), QStringLiteral("X"));
    QCOMPARE(rows.value(row, QStringLiteral("TSYZ")).toString(), QStringLiteral("Y"));

    QWidget* tally = window->ActionBar->widgetForAction(window->TallyBtn);
    // Tab at most 80 times, to reach the 登帐 button on the action bar.
    for (int step = 0; step < 80 && QApplication::focusWidget() != tally; ++step)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), tally);
    QTest::keyClick(tally, press);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("登帐成功！")});
    QCOMPARE(accessionCopiesOf(database, QStringLiteral("B7")), 6);
    // The voucher is stored as posted, state 1, the same value the other tests use for a posted
    // voucher.
    QCOMPARE(bookstest::accessionState(database, QStringLiteral("202603150001")), 1);
  }

  // A barcode already in the archive: the question, titled "提示信息"; Yes adds the copies,
  // No leaves everything as it was.
  void existingBarcodeAsksByMouse_data() {
    QTest::addColumn<bool>("yes");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":yes") << true;
      QTest::newRow(QByteArray(engine) + ":no") << false;
    }
  }
  void existingBarcodeAsksByMouse() {
    QFETCH(bool, yes);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Book B1 already holds 2 copies; voucher 1 carries the same barcode, and posting it with Yes
    // brings the total to 6.
    bookstest::addBook(database, QStringLiteral("B1"), 2);
    bookstest::addAccession(database, QStringLiteral("1"), bookstest::addClass(database), today);
    OpenWindow<TTSRKGLForm> vouchers(database, today);
    // Makes voucher 1 the current voucher, as a click on its row would.
    vouchers.choose(QStringLiteral("1"));
    Prompt::scriptAnswers({yes ? PromptAnswer::Yes : PromptAnswer::No});
    vouchers.click(vouchers.window->TallyBtn);
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    // Yes gives the question followed by the success message; No gives the question alone, and
    // nothing is posted.
    QCOMPARE(shown.size(), yes ? 2 : 1);
    QCOMPARE(shown.at(0).text,
             QStringLiteral("该条形码的图书已经存在，是否将入库数量增加到原有图书的库存数量上？"));
    QCOMPARE(shown.at(0).title, QStringLiteral("提示信息"));
    QCOMPARE(shown.at(0).buttons, platform::PromptButtons::YesNo);
    if (yes) QCOMPARE(shown.at(1).text, QStringLiteral("登帐成功！"));
    QCOMPARE(accessionCopiesOf(database, QStringLiteral("B1")), yes ? 6 : 2);
    QCOMPARE(bookstest::accessionState(database, QStringLiteral("1")), yes ? 1 : 0);
    QCOMPARE(vouchers.shows(vouchers.window->StopBtn), yes);
  }

  // Another workstation posted (or reversed) the voucher shown: 登帐, 反登帐, 保存 and 删除
  // say so before the question about the book its posting made, write nothing, and the list
  // shows the voucher as stored.
  void voucherMovedOnElsewhereIsToldFirst_data() {
    // Whether the voucher was reversed elsewhere rather than posted elsewhere; only 反登帐 is tried
    // in that case.
    QTest::addColumn<bool>("reversedElsewhere");
    QTest::addColumn<QString>("button");
    for (const char* engine : {"sqlite", "postgres"}) {
      for (const char* button : {"登帐", "保存", "删除"})
        QTest::newRow(
            qPrintable(QStringLiteral("%1:posted, %2").arg(QLatin1String(engine), QString::fromUtf8(button))))
            << false << QString::fromUtf8(button);
      QTest::newRow(qPrintable(QStringLiteral("%1:reversed, 反登帐").arg(QLatin1String(engine))))
          << true << QStringLiteral("反登帐");
    }
  }
  void voucherMovedOnElsewhereIsToldFirst() {
    QFETCH(bool, reversedElsewhere);
    QFETCH(QString, button);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    bookstest::addAccession(database, QStringLiteral("1"), bookstest::addClass(database), today);
    // If the case is a reversal, the other connection first posts the voucher, so that the window
    // opens on a posted voucher.
    OtherWorkstation other(fixture.openAnother());
    if (reversedElsewhere) QCOMPARE(other.post(), QStringLiteral("登帐成功！"));
    OpenWindow<TTSRKGLForm> vouchers(database, today);
    QCOMPARE(vouchers.shows(vouchers.window->StopBtn), reversedElsewhere);
    // The other workstation now changes the state after the window has read it, so the window
    // holds a stale state.
    QCOMPARE(reversedElsewhere ? other.unpost() : other.post(),
             reversedElsewhere ? QStringLiteral("反登帐成功！") : QStringLiteral("登帐成功！"));
    const int storedState = reversedElsewhere ? 0 : 1;
    // Copies after the other workstation's change; the action tried below must leave them as they
    // are.
    const int storedCopies = accessionCopiesOf(database, QStringLiteral("B1"));

    // Any caption other than these three is 反登帐.
    QAction* action = button == "登帐"   ? vouchers.window->TallyBtn
                      : button == "保存" ? vouchers.window->SaveBtn
                      : button == "删除" ? vouchers.window->DelBtn
                                         : vouchers.window->StopBtn;
    // For 保存 the name is edited first, so there is a change to save; after the reread it must be
    // back to the stored 新书.
    if (button == "保存") {
      QLineEdit* name = vouchers.editor(QStringLiteral("Name"));
      QTest::mouseClick(name, Qt::LeftButton);
      testsupport::typeText(name, QStringLiteral("续"));
    }
    vouchers.click(action);
    // Only the conflict message appears: no success message and no question about the existing
    // book.
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("该单据已被其他工作站修改，已重新读取！")});
    QCOMPARE(bookstest::accessionState(database, QStringLiteral("1")), storedState);
    QCOMPARE(accessionCopiesOf(database, QStringLiteral("B1")), storedCopies);
    QCOMPARE(voucherCount(database), 1);
    // The window now shows the stored state: nothing pending, Name editable only while unposted,
    // and 反登帐 shown only while posted.
    QCOMPARE(vouchers.window->documents().currentState(), storedState);
    QVERIFY(!vouchers.window->hasUnsavedRows());
    QCOMPARE(vouchers.editor(QStringLiteral("Name"))->text(), QStringLiteral("新书"));
    QCOMPARE(vouchers.editor(QStringLiteral("Name"))->isEnabled(), storedState == 0);
    QCOMPARE(vouchers.shows(vouchers.window->StopBtn), storedState == 1);
  }

  // A new voucher typed and not saved, and another workstation's reversal of the posted one
  // shown: 反登帐 there says so and reads that voucher again alone; the new one stays with its
  // number, and 保存 stores it.
  void voucherChangedElsewhereKeepsTheNewOne_data() { testsupport::addEngineRows(); }
  void voucherChangedElsewhereKeepsTheNewOne() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    bookstest::addAccession(database, QStringLiteral("1"), bookstest::addClass(database), today);
    OtherWorkstation other(fixture.openAnother());
    QCOMPARE(other.post(), QStringLiteral("登帐成功！"));
    OpenWindow<TTSRKGLForm> vouchers(database, today);
    vouchers.click(vouchers.window->AppendBtn);
    QCOMPARE(vouchers.editor(QStringLiteral("DJBH"))->text(), QStringLiteral("202603150001"));
    QLineEdit* name = vouchers.editor(QStringLiteral("Name"));
    QTest::mouseClick(name, Qt::LeftButton);
    testsupport::typeText(name, QStringLiteral("后汉书"));
    // Tab leaves the editor, so the typed name is committed to the new row before the other
    // workstation acts.
    QTest::keyClick(name, Qt::Key_Tab);
    QCOMPARE(other.unpost(), QStringLiteral("反登帐成功！"));

    // Voucher 1 was already reversed elsewhere, so 反登帐 here hits the conflict.
    vouchers.choose(QStringLiteral("1"));
    vouchers.click(vouchers.window->StopBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("该单据已被其他工作站修改，已重新读取！")});
    // The current row is voucher 1 after the reread, unposted; the grid still has both rows and
    // the new voucher is still unsaved, so only voucher 1 was read again.
    QCOMPARE(vouchers.window->documents()
                 .value(vouchers.window->documents().currentRow(), QStringLiteral("DJBH"))
                 .toString(),
             QStringLiteral("1"));
    QCOMPARE(vouchers.window->documents().currentState(), 0);
    QVERIFY(!vouchers.shows(vouchers.window->StopBtn));
    QCOMPARE(vouchers.window->Grid->model()->rowCount(), 2);
    QVERIFY(vouchers.window->hasUnsavedRows());
    QCOMPARE(voucherCount(database), 1);

    // The new voucher still has its number and its typed name; saving it asks nothing and stores a
    // second voucher.
    vouchers.choose(QStringLiteral("202603150001"));
    QCOMPARE(vouchers.editor(QStringLiteral("Name"))->text(), QStringLiteral("后汉书"));
    vouchers.click(vouchers.window->SaveBtn);
    QCOMPARE(promptsShown(), QStringList());
    QVERIFY(!vouchers.window->hasUnsavedRows());
    QCOMPARE(voucherCount(database), 2);
    QCOMPARE(Query(database, QStringLiteral("SELECT Name FROM TSRK WHERE DJBH = '202603150001'"))
                 .scalar()
                 .toString(),
             QStringLiteral("后汉书"));
  }

  // The twin: 查询 and 返回 only, the class as "[A]马列主义", nothing editable.
  void twinShowsTheVouchersReadOnly_data() { testsupport::addEngineRows(); }
  void twinShowsTheVouchersReadOnly() {
    LIBRARY_TEST_DATABASE(fixture);
    bookstest::addAccession(fixture.database(), QStringLiteral("1"), bookstest::addClass(fixture.database()),
                            today);
    OpenWindow<TTSRKCXForm> twin(fixture.database(), today);
    QCOMPARE(twin.window->windowTitle(), QStringLiteral("图书入库查询"));
    QStringList captions;
    // Gathers the captions of visible actions only; 返回 must be the only one.
    for (QAction* action : twin.window->ActionBar->actions())
      if (twin.shows(action)) captions.append(action->text());
    QCOMPARE(captions, QStringList{"返回"});
    // The twin shows the class with its code in brackets before its name.
    QCOMPARE(twin.editor(QStringLiteral("TypeName"))->text(), QStringLiteral("[A]马列主义"));
    QLineEdit* name = twin.editor(QStringLiteral("Name"));
    QVERIFY(name->isReadOnly());
    // Ctrl+A adds nothing in the twin: the grid keeps its single row.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(twin.window->Grid->model()->rowCount(), 1);
  }
};

// QTEST_MAIN with these widgets needs a QApplication; the archive tests below use the GUI-less
// form.
QTEST_MAIN(AccessionWindowTest)
#include "tst_accessionwindow.moc"
