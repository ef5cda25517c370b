/*
 * Drives the periodical subscription and check-in windows by mouse and keyboard, then checks what
 * the database and the widgets show afterwards. Each test opens a fixture database and then opens
 * a window on it through OpenWindow, with today as the working day. It acts as an operator would
 * and compares the prompts returned by promptsShown, the states stored for subscriptions and
 * check-ins, and whether editors are enabled or read-only. init installs an empty answer script
 * before every test and cleanup stops scripting after it, so a test that expects a question
 * scripts its own answer before the click that raises it. The read-only query twins are checked to
 * offer only 返回 and to accept no input.
 */
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "CheckinFixture.h"
#include "documents/OpenDocumentWindow.h"
#include "periodicals/checkin/CheckinPanel.h"
#include "periodicals/checkin/TQKRKCXForm.h"
#include "periodicals/checkin/TQKRKGLForm.h"
#include "periodicals/subscriptions/SubscriptionPanel.h"
#include "periodicals/subscriptions/TChooseQKDGForm.h"
#include "periodicals/subscriptions/TQKDGCXForm.h"
#include "periodicals/subscriptions/TQKDGGLForm.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "platform/widgets/NullableDateEdit.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"
#include "support/WhileShown.h"

using db::Query;
using documentstest::OpenWindow;
using documentstest::promptsShown;
using periodicals::TChooseQKDGForm;
using periodicals::TQKDGCXForm;
using periodicals::TQKDGGLForm;
using periodicals::TQKRKCXForm;
using periodicals::TQKRKGLForm;
using periodicalstest::copiesOf;
using periodicalstest::subscriptionState;
using platform::Prompt;
using platform::PromptAnswer;

namespace {

// Every OpenWindow in this file is opened with this as its day; monthAgo dates the subscriptions
// that the query-twin tests add.
const QDate today(2026, 3, 15);
const QDate monthAgo(2026, 2, 15);

// Types `text` into the editor of `field` as the operator does: a click into it, what it
// held rubbed out.
template <class Window>
void typeInto(const OpenWindow<Window>& open, const QString& field, const QString& text) {
  // The click focuses the editor and End puts the cursor after the last character. One Backspace
  // per character held then empties it, so the result is exactly text and not text appended to the
  // old value. The length is read once before the loop, and an editor that is already empty gets
  // no Backspace at all.
  QLineEdit* editor = open.editor(field);
  QTest::mouseClick(editor, Qt::LeftButton);
  QTest::keyClick(editor, Qt::Key_End);
  for (qsizetype held = editor->text().size(); held > 0; --held) QTest::keyClick(editor, Qt::Key_Backspace);
  testsupport::typeText(editor, text);
}

// Keeps the captions of the ActionBar actions that the open window shows, in the bar's own order,
// and skips hidden ones; the twins tests compare the result with a one-entry list.
QStringList shownCaptions(const auto& open) {
  QStringList captions;
  for (QAction* action : open.window->ActionBar->actions())
    if (open.shows(action)) captions.append(action->text());
  return captions;
}

}  // namespace

// Qt Test runs each private slot as a test, once per row of its _data companion, calling init
// before it and cleanup after it.
class CheckinWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { Prompt::scriptAnswers({}); }
  // Ends the scripting, so the next test starts again from the empty script that init installs.
  void cleanup() { Prompt::stopScripting(); }

  // A subscription added, typed and saved; a check-in added, filled from it through the picker,
  // given its barcode and posted, then reversed: the copies come and go, the subscription
  // stays 部分执行.
  void subscribeThenCheckInByMouseAndKeys_data() { testsupport::addEngineRows(); }
  // The subscription window lives in its own block and goes out of scope before the check-in
  // window opens. Its save is therefore the only route by which the subscription reaches the
  // check-in side.
  void subscribeThenCheckInByMouseAndKeys() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    {
      OpenWindow<TQKDGGLForm> subscriptions(database, today);
      QCOMPARE(subscriptions.window->windowTitle(), QStringLiteral("期刊订购管理"));
      subscriptions.click(subscriptions.window->AppendBtn);
      // A freshly appended subscription already carries its number and DGRY before anything is
      // typed; the same number is then reused below as subscription.
      QCOMPARE(subscriptions.editor(QStringLiteral("DGBH"))->text(), QStringLiteral("202603150001"));
      QCOMPARE(subscriptions.editor(QStringLiteral("DGRY"))->text(), QStringLiteral("张三"));
      typeInto(subscriptions, QStringLiteral("Name"), QStringLiteral("读者文摘"));
      typeInto(subscriptions, QStringLiteral("DGSL"), QStringLiteral("12"));
      typeInto(subscriptions, QStringLiteral("LXRM"), QStringLiteral("邮局"));
      subscriptions.click(subscriptions.window->SaveBtn);
      // Saving raises no prompt, and StopBtn stays hidden while the stored state is still 0, as
      // checked next.
      QCOMPARE(promptsShown(), QStringList());
      QVERIFY(!subscriptions.shows(subscriptions.window->StopBtn));
    }
    const QString subscription = QStringLiteral("202603150001");
    QCOMPARE(subscriptionState(database, subscription), 0);

    OpenWindow<TQKRKGLForm> checkins(database, today);
    QCOMPARE(checkins.window->windowTitle(), QStringLiteral("期刊登到管理"));
    checkins.click(checkins.window->AppendBtn);
    // The ellipsis is the first QToolButton inside the DDBH button edit. value(0) yields null when
    // there is none, and the QVERIFY stops the test there.
    QWidget* ellipsis = checkins.window->Panel->DDBHDBButtonEdit->findChildren<QToolButton*>().value(0);
    QVERIFY(ellipsis);
    // Pressing the ellipsis is expected to bring up TChooseQKDGForm. Clicking the Name cell of its
    // first row and pressing Ctrl+O picks that subscription into the new check-in.
    QVERIFY(whileShown<TChooseQKDGForm>(ellipsis, [](TChooseQKDGForm& picker) {
      QCOMPARE(picker.windowTitle(), QStringLiteral("选择期刊订单"));
      testsupport::GridUser(picker.grid()).clickCell(0, QStringLiteral("Name"));
      QTest::keyClick(picker.windowHandle(), Qt::Key_O, Qt::ControlModifier);
    }));
    // The operator is back in the window the picker came from.
    checkins.window->activateWindow();
    // The check-in window must be active again before its editors are read after the picker.
    QVERIFY(QTest::qWaitForWindowActive(checkins.window.data()));
    // Every field the picker fills is checked: the order number, the quantity 12 as typed on the
    // subscription, the name, the supplier from LXRM, and the check-in's own DJBH.
    QCOMPARE(checkins.editor(QStringLiteral("DDBH"))->text(), subscription);
    QCOMPARE(checkins.editor(QStringLiteral("RKSL"))->text(), QStringLiteral("12"));
    QCOMPARE(checkins.editor(QStringLiteral("Name"))->text(), QStringLiteral("读者文摘"));
    QCOMPARE(checkins.editor(QStringLiteral("GYCS"))->text(), QStringLiteral("邮局"));
    QCOMPARE(checkins.editor(QStringLiteral("DJBH"))->text(), QStringLiteral("202603150001"));
    // Only 5 of the 12 ordered copies are checked in, under the new barcode QK-7.
    typeInto(checkins, QStringLiteral("RKSL"), QStringLiteral("5"));
    typeInto(checkins, QStringLiteral("BarCode"), QStringLiteral("QK-7"));

    // Posting with TallyBtn gives QK-7 five copies and moves the subscription from 0 to 1. It also
    // shows StopBtn and locks the Name editor.
    checkins.click(checkins.window->TallyBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("登帐成功！")});
    QCOMPARE(copiesOf(database, QStringLiteral("QK-7")), 5);
    QCOMPARE(subscriptionState(database, subscription), 1);
    QVERIFY(checkins.shows(checkins.window->StopBtn));
    QVERIFY(!checkins.editor(QStringLiteral("Name"))->isEnabled());

    // StopBtn reverses the posting: QK-7 drops from 5 copies to 0, yet the subscription keeps
    // state 1, StopBtn hides and Name is editable again.
    checkins.click(checkins.window->StopBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("反登帐成功！")});
    QCOMPARE(copiesOf(database, QStringLiteral("QK-7")), 0);
    QCOMPARE(subscriptionState(database, subscription), 1);
    QVERIFY(!checkins.shows(checkins.window->StopBtn));
    QVERIFY(checkins.editor(QStringLiteral("Name"))->isEnabled());
  }

  // A quantity that is no number is refused under the title the panel shows it by.
  void refusedQuantityNamesItsTitle_data() { testsupport::addEngineRows(); }
  void refusedQuantityNamesItsTitle() {
    LIBRARY_TEST_DATABASE(fixture);
    OpenWindow<TQKRKGLForm> checkins(fixture.database(), today);
    checkins.click(checkins.window->AppendBtn);
    typeInto(checkins, QStringLiteral("RKSL"), QStringLiteral("abc"));
    // Tab leaves the quantity editor, and that is when "abc" is refused. The message is headed by
    // the field's title and not by its name RKSL.
    QTest::keyClick(checkins.editor(QStringLiteral("RKSL")), Qt::Key_Tab);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("入库数量：“abc”不是有效的整数")});
  }

  // A barcode already in the archive: the question, titled "提示信息"; No leaves everything as
  // it was and says nothing.
  void existingBarcodeAsksByMouse_data() {
    // Builds its own rows so that each engine runs twice, once answering Yes and once No, making
    // four rows in all.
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
    // Q1 holds 2 copies, and check-in 1 carries a barcode already in the archive. With Yes, Q1
    // reaches 6, so the check-in adds 4 copies (6 − 2).
    periodicalstest::addPeriodical(database, QStringLiteral("Q1"), 2);
    periodicalstest::addCheckin(database, QStringLiteral("1"), today);
    OpenWindow<TQKRKGLForm> checkins(database, today);
    checkins.choose(QStringLiteral("1"));
    // The answer is scripted before TallyBtn, because that click is what asks the question.
    Prompt::scriptAnswers({yes ? PromptAnswer::Yes : PromptAnswer::No});
    checkins.click(checkins.window->TallyBtn);
    // takeShown yields the title as well as the text. Yes adds the success prompt as a second
    // entry, while No stops after the question and leaves both the copies and the check-in state
    // as they were.
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), yes ? 2 : 1);
    QCOMPARE(shown.at(0).text,
             QStringLiteral("该条形码的期刊已经存在，是否将入库数量增加到原有期刊的库存数量上？"));
    QCOMPARE(shown.at(0).title, QStringLiteral("提示信息"));
    if (yes) QCOMPARE(shown.at(1).text, QStringLiteral("登帐成功！"));
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), yes ? 6 : 2);
    QCOMPARE(periodicalstest::checkinState(database, QStringLiteral("1")), yes ? 1 : 0);
  }

  // 终止 is offered from 部分执行 on; a terminated subscription takes no input, and the
  // termination reaches the database with 保存 (Ctrl+S).
  void terminationAndEditorsFollowTheState_data() { testsupport::addEngineRows(); }
  void terminationAndEditorsFollowTheState() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Two subscriptions of 12 that differ only in the third number passed; only the one named 1
    // gets StopBtn below.
    periodicalstest::addSubscription(database, QStringLiteral("0"), 12, 0, today);
    periodicalstest::addSubscription(database, QStringLiteral("1"), 12, 1, today);
    OpenWindow<TQKDGGLForm> subscriptions(database, today);
    // The subscription grid keeps two columns frozen while it scrolls.
    QCOMPARE(subscriptions.window->Grid->frozenColumnCount(), 2);
    subscriptions.choose(QStringLiteral("0"));
    QVERIFY(!subscriptions.shows(subscriptions.window->StopBtn));
    subscriptions.choose(QStringLiteral("1"));
    QVERIFY(subscriptions.shows(subscriptions.window->StopBtn));
    // The DGQX editor stays enabled for the subscription in state 1.
    QVERIFY(subscriptions.editor(QStringLiteral("DGQX"))->isEnabled());
    // A subscription in state 1 cannot be deleted; the refusal comes as a prompt.
    subscriptions.click(subscriptions.window->DelBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("订单已执行，不可删除！")});
    // After StopBtn the editors lock, including TypeName reached through the panel's editorOf, and
    // StopBtn stays shown. Only Ctrl+S on the grid view then writes state 3 to the database.
    subscriptions.click(subscriptions.window->StopBtn);
    QVERIFY(!subscriptions.editor(QStringLiteral("Name"))->isEnabled());
    QVERIFY(!subscriptions.window->Panel->editorOf(QStringLiteral("TypeName"))->isEnabled());
    QVERIFY(subscriptions.shows(subscriptions.window->StopBtn));
    QTest::keyClick(subscriptions.window->Grid->view(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(subscriptionState(database, QStringLiteral("1")), 3);
  }

  // The twins: 返回 only, every editor read-only, Ctrl+A adds nothing.
  void twinsOnlyShow_data() { testsupport::addEngineRows(); }
  void twinsOnlyShow() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    periodicalstest::addSubscription(database, QStringLiteral("S1"), 12, 0, monthAgo);
    periodicalstest::addCheckin(database, QStringLiteral("1"), today);
    OpenWindow<TQKDGCXForm> subscriptions(database, today);
    QCOMPARE(subscriptions.window->windowTitle(), QStringLiteral("期刊订购查询"));
    // 返回 is the only shown action on the subscription twin.
    QCOMPARE(shownCaptions(subscriptions), QStringList{"返回"});
    // The twin opens showing a record whose Name is 新刊, and that editor is read-only.
    QCOMPARE(subscriptions.editor(QStringLiteral("Name"))->text(), QStringLiteral("新刊"));
    QVERIFY(subscriptions.editor(QStringLiteral("Name"))->isReadOnly());

    OpenWindow<TQKRKCXForm> checkins(database, today);
    QCOMPARE(checkins.window->windowTitle(), QStringLiteral("期刊登到查询"));
    QCOMPARE(shownCaptions(checkins), QStringList{"返回"});
    QLineEdit* barcode = checkins.editor(QStringLiteral("BarCode"));
    QCOMPARE(barcode->text(), QStringLiteral("Q1"));
    QVERIFY(barcode->isReadOnly());
    // Ctrl+A on the read-only barcode must not append a row: the grid keeps its single check-in.
    QTest::keyClick(barcode, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(checkins.window->Grid->model()->rowCount(), 1);
  }

  // The twin's date box shows its date only: neither its ▼ nor F4 nor Alt+Down opens a
  // calendar, and leaving it says nothing.
  void twinDateIsNotPicked_data() {
    // Three ways of opening a calendar crossed with both engines give six rows; each row name
    // joins the engine and the way.
    QTest::addColumn<QString>("how");
    for (const char* engine : {"sqlite", "postgres"})
      for (const char* how : {"click", "F4", "Alt+Down"})
        QTest::newRow(qPrintable(QStringLiteral("%1:%2").arg(QLatin1String(engine), QLatin1String(how))))
            << QString::fromLatin1(how);
  }
  void twinDateIsNotPicked() {
    QFETCH(QString, how);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    periodicalstest::addSubscription(database, QStringLiteral("S1"), 12, 0, monthAgo);
    periodicalstest::addCheckin(database, QStringLiteral("1"), today);
    OpenWindow<TQKRKCXForm> checkins(database, today);
    // The window must be active before the key clicks can reach the date box.
    checkins.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(checkins.window.data()));
    // qobject_cast yields null if the RKRQ editor is not a NullableDateEdit, and the QVERIFY then
    // stops the test.
    auto* date = qobject_cast<platform::NullableDateEdit*>(checkins.editor(QStringLiteral("RKRQ")));
    QVERIFY(date);
    const QString shown = date->text();
    QVERIFY(!shown.isEmpty());
    // The first click focuses the date box; the chosen way of opening a calendar is tried after
    // it.
    QTest::mouseClick(date, Qt::LeftButton);
    if (how == "click")
      QTest::mouseClick(date->findChild<QToolButton*>(), Qt::LeftButton);
    else if (how == "F4")
      QTest::keyClick(date, Qt::Key_F4);
    else
      QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
    // A calendar may exist without being shown, so either no calendar or a hidden one passes. In
    // addition, no popup of any kind may be active.
    QVERIFY(!date->calendar() || !date->calendar()->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
    // Leaving with Tab must keep the text read before the attempt and must raise no prompt.
    QTest::keyClick(date, Qt::Key_Tab);
    QCOMPARE(date->text(), shown);
    QCOMPARE(promptsShown(), QStringList());
  }
};

// QTEST_MAIN supplies main and runs every slot. The moc include provides the Q_OBJECT code for a
// class declared in a .cpp file.
QTEST_MAIN(CheckinWindowTest)
#include "tst_checkinwindow.moc"
