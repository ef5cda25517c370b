/*
 * Drives the periodical binding window (TGKHDGLForm) and its read-only query twin (TGKHDCXForm)
 * with real mouse clicks and key presses, against a test database seeded by the fixture helpers.
 * OpenWindow builds and shows one window with a fixed workstation day and a signed-in operator.
 * Tests then click its toolbar actions and type into its panel editors, and check the prompts
 * collected through Prompt, the grid columns and the database counts. init turns prompt scripting
 * on with no answers before each test, and cleanup turns it off. The last test opens the binding
 * window from the main shell, so that focus and shortcuts inside the MDI area are exercised too.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "BindingFixture.h"
#include "circulation/pickers/TChooseQKForm.h"
#include "documents/DocumentPanel.h"
#include "periodicals/binding/TGKHDCXForm.h"
#include "periodicals/binding/TGKHDGLForm.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "shell/BackgroundMdiArea.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"
#include "support/WhileShown.h"

using bindingtest::addIssue;
using bindingtest::copiesOf;
using db::Query;
using periodicals::TGKHDCXForm;
using periodicals::TGKHDGLForm;
using platform::Prompt;

namespace {

// A window as the operator has it: today fixed, an operator signed in.
template <class Window>
class OpenWindow {
 public:
  // The workstation day is set before the window is constructed, so anything the window reads
  // while it is built sees the fixed day. A failed wait for exposure only warns, so the test goes
  // on and fails later on its own checks.
  explicit OpenWindow(const db::Database& database) {
    platform::setWorkstationTodayForTesting(bindingtest::today);
    values_.database = database;
    values_.OperatorName = QStringLiteral("张三");
    window = new Window(values_);
    window->resize(1400, 900);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.data())) qWarning("the window was not shown");
  }
  // Deleting through the QPointer means a window that is already destroyed is not deleted twice:
  // the pointer is null by then, and deleting null does nothing.
  ~OpenWindow() { delete window.data(); }

  // Clicks the toolbar widget that stands for the action, as the operator would, instead of
  // triggering the action directly.
  void click(QAction* action) const {
    QTest::mouseClick(window->ActionBar->widgetForAction(action), Qt::LeftButton);
  }
  // Pending events are processed first, so visibility changes queued by the last click are
  // applied. Captions come in toolbar order, and only for actions whose button widget exists and
  // is visible.
  QStringList buttonsShown() const {
    QCoreApplication::processEvents();
    QStringList captions;
    for (QAction* action : window->ActionBar->actions())
      if (QWidget* button = window->ActionBar->widgetForAction(action); button && button->isVisible())
        captions.append(action->text());
    return captions;
  }
  // Returns null when the field's editor is not a QLineEdit (the QKKB combo box, for example), so
  // callers ask only for line-edit fields.
  QLineEdit* editor(const QString& field) const {
    return qobject_cast<QLineEdit*>(window->Panel->editorOf(field));
  }
  // Clicks to focus the box and selects all, so the typed text replaces the old value. It then
  // leaves the box with Tab, or with the given key, because leaving is what makes the window act
  // on the value.
  void typeInto(QLineEdit* box, const QString& text, Qt::Key leaving = Qt::Key_Tab) const {
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    testsupport::typeText(box, text);
    QTest::keyClick(box, leaving);
  }

  QPointer<Window> window;

 private:
  shell::ProgramValues values_;
};

// Collects the text of every prompt that Prompt::takeShown hands back, in the order given; an
// empty list means no prompt was shown.
QStringList promptsShown() {
  QStringList texts;
  for (const platform::ShownPrompt& prompt : Prompt::takeShown()) texts.append(prompt.text);
  return texts;
}

// Reads the field from every model row, in row order, as strings; three detail rows entered as Q1,
// Q3 and Q2 give {"Q1", "Q3", "Q2"}.
QStringList column(platform::DataGrid* grid, const QString& field) {
  QStringList values;
  for (int row = 0; row < grid->model()->rowCount(); ++row)
    values.append(grid->model()->value(row, field).toString());
  return values;
}

}  // namespace

class BindingWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Every test function starts with scripting on and an empty answer list, and cleanup turns it
  // off, so prompts from one test are not seen by the next.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  // 添加, the volume typed, issues added by a barcode typed and left, by a code typed and
  // Enter, and through the picker (a row added and deleted on the way), 保存, 登帐 and 反登帐
  // with the mouse; the twin lists the voucher's issues.
  void bindByMouseAndKeys_data() { testsupport::addEngineRows(); }
  void bindByMouseAndKeys() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int first = addIssue(database, QStringLiteral("Q1"), 5);
    const int second = addIssue(database, QStringLiteral("Q2"), 5);
    const int third = addIssue(database, QStringLiteral("Q3"), 5);
    OpenWindow<TGKHDGLForm> binding(database);
    TGKHDGLForm* window = binding.window;
    QCOMPARE(window->windowTitle(), QStringLiteral("过刊合订管理"));
    QVERIFY(!window->AppMXBtn->isVisible());

    // 添加 fills the new voucher with its number and with the default format shown in the QKKB combo
    // box.
    binding.click(window->AppendBtn);
    QCOMPARE(binding.editor(QStringLiteral("DJBH"))->text(), QStringLiteral("202603150001"));
    QCOMPARE(qobject_cast<QComboBox*>(window->Panel->editorOf(QStringLiteral("QKKB")))->currentText(),
             QStringLiteral("16开"));
    binding.typeInto(binding.editor(QStringLiteral("RKSL")), QStringLiteral("2"));
    binding.typeInto(binding.editor(QStringLiteral("BarCode")), QStringLiteral("V1"));
    binding.typeInto(binding.editor(QStringLiteral("Name")), QStringLiteral("读者合订本"));
    // The detail entry button appears only once the volume's fields are filled, and the delete-row
    // button only once there is a detail row.
    QVERIFY(window->AppMXBtn->isVisible());
    QVERIFY(!window->DELMXBtn->isVisible());

    QTest::mouseClick(window->AppMXBtn, Qt::LeftButton);
    // An unknown barcode is cleared when the box is left; a known one fills in the issue's code
    // and name.
    binding.typeInto(window->QKBarCodeDBTextEdit, QStringLiteral("NONE"));
    QCOMPARE(window->QKBarCodeDBTextEdit->text(), QString());
    binding.typeInto(window->QKBarCodeDBTextEdit, QStringLiteral("Q1"));
    QCOMPARE(window->QKCodeDBTextEdit->text(), QStringLiteral("Q1"));
    QCOMPARE(window->QKNameDBButtonEdit->text(), QStringLiteral("读者"));

    QTest::mouseClick(window->AppMXBtn, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), window->QKBarCodeDBTextEdit);
    binding.typeInto(window->QKCodeDBTextEdit, QStringLiteral("Q3"), Qt::Key_Return);
    QCOMPARE(window->QKBarCodeDBTextEdit->text(), QStringLiteral("Q3"));
    // A third, blank row is added and then removed with 删除明细, which leaves Q1 and Q3 before the
    // picker adds Q2.
    QTest::mouseClick(window->AppMXBtn, Qt::LeftButton);
    QVERIFY(window->DELMXBtn->isVisible());
    QTest::mouseClick(window->DELMXBtn, Qt::LeftButton);

    QTest::mouseClick(window->AppMXBtn, Qt::LeftButton);
    // The first tool button inside the name editor opens the issue picker. whileShown runs the
    // lambda while the picker is up; the lambda clicks the row whose code is Q2 and presses OK on
    // the picker's toolbar.
    QWidget* ellipsis = window->QKNameDBButtonEdit->findChildren<QToolButton*>().value(0);
    QVERIFY(ellipsis);
    QVERIFY(whileShown<circulation::TChooseQKForm>(ellipsis, [](circulation::TChooseQKForm& picker) {
      const platform::DataSetModel* rows = picker.grid()->model();
      for (int row = 0; row < rows->rowCount(); ++row)
        if (rows->value(row, QStringLiteral("code")).toString() == QLatin1String("Q2"))
          testsupport::GridUser(picker.grid()).clickCell(row, QStringLiteral("code"));
      auto* bar = picker.findChild<QToolBar*>();
      QTest::mouseClick(bar->widgetForAction(picker.OkBtn), Qt::LeftButton);
    }));
    QCOMPARE(column(window->QKHDMXDBGridEh, QStringLiteral("QKBarCode")), (QStringList{"Q1", "Q3", "Q2"}));

    binding.click(window->SaveBtn);
    QCOMPARE(promptsShown(), QStringList());
    // Saving shows no prompt and stores the three detail rows.
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM GKHDMX")).scalar().toInt(), 3);
    binding.click(window->TallyBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("登帐成功！")});
    // Each issue starts with 5 copies and the volume quantity RKSL is 2, so posting leaves 5 − 2 =
    // 3 per issue and gives V1 2 copies. Reversal restores 5 and 0.
    for (int issue : {first, second, third}) QCOMPARE(copiesOf(database, issue), 3);
    QCOMPARE(bindingtest::volumeCopies(database, QStringLiteral("V1")), 2);
    // Once posted, the voucher offers only 返回, 反登帐 and 添加, and its detail entry is hidden and
    // disabled.
    QCOMPARE(binding.buttonsShown(), (QStringList{"返回", "反登帐", "添加"}));
    QVERIFY(!window->AppMXBtn->isVisible());
    QVERIFY(!window->QKBarCodeDBTextEdit->isEnabled());

    binding.click(window->StopBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("反登帐成功！")});
    for (int issue : {first, second, third}) QCOMPARE(copiesOf(database, issue), 5);
    QCOMPARE(bindingtest::volumeCopies(database, QStringLiteral("V1")), 0);
    QCOMPARE(binding.buttonsShown(), (QStringList{"返回", "登帐", "保存", "删除", "添加"}));

    // The query twin, opened on the same database, lists the single voucher and its issues in the
    // order they were entered, and shows its fields read-only.
    OpenWindow<TGKHDCXForm> twin(database);
    QCOMPARE(twin.window->windowTitle(), QStringLiteral("过刊合订查询"));
    QCOMPARE(twin.window->Grid->model()->rowCount(), 1);
    QCOMPARE(column(twin.window->QKHDMXDBGridEh, QStringLiteral("QKBarCode")),
             (QStringList{"Q1", "Q3", "Q2"}));
    QCOMPARE(twin.editor(QStringLiteral("Name"))->text(), QStringLiteral("读者合订本"));
    QVERIFY(twin.editor(QStringLiteral("Name"))->isReadOnly());
  }

  // Binding an issue whose copies are all on loan is refused with its code, by the mouse;
  // 删除 of the voucher takes its issues with it when saved.
  void refusedBindingAndDeletion_data() { testsupport::addEngineRows(); }
  void refusedBindingAndDeletion() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addIssue(database, QStringLiteral("Q1"), 5);
    addIssue(database, QStringLiteral("Q2"), 2, 2);
    OpenWindow<TGKHDGLForm> binding(database);
    TGKHDGLForm* window = binding.window;
    binding.click(window->AppendBtn);
    binding.typeInto(binding.editor(QStringLiteral("BarCode")), QStringLiteral("V1"));
    binding.typeInto(binding.editor(QStringLiteral("RKSL")), QStringLiteral("1"));
    for (const QString& barcode : {QStringLiteral("Q1"), QStringLiteral("Q2")}) {
      QTest::mouseClick(window->AppMXBtn, Qt::LeftButton);
      binding.typeInto(window->QKBarCodeDBTextEdit, barcode);
    }
    binding.click(window->TallyBtn);
    // Only Q2 is named in the refusal. Nothing is posted to V1, yet both detail rows were stored,
    // so the voucher is saved even when posting is refused.
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("Q2：注销数量超过在库数量，不可登帐！")});
    QCOMPARE(bindingtest::periodicalsOf(database, QStringLiteral("V1")), 0);
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM GKHDMX")).scalar().toInt(), 2);

    binding.click(window->DelBtn);
    // With no voucher left 保存 is not offered; Ctrl+S saves all the same.
    QCOMPARE(binding.buttonsShown(), (QStringList{"返回", "添加"}));
    QTest::keyClick(window->Grid, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(promptsShown(), QStringList());
    // Saving after 删除 removes both the detail rows and the voucher itself.
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM GKHDMX")).scalar().toInt(), 0);
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM GKHD")).scalar().toInt(), 0);
  }

  // In the main window, 登帐 hides its own button (by the mouse from an editor, or by Space on
  // the button reached by Tab): the focus stays in the window, on no action button, and Ctrl+Q
  // still closes it.
  void keysWorkAfterPosting_data() {
    // Each engine is run twice, once clicking 登帐 with the mouse and once reaching it with Tab and
    // pressing Space.
    QTest::addColumn<bool>("byKeys");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":mouse") << false;
      QTest::newRow(QByteArray(engine) + ":keys") << true;
    }
  }
  void keysWorkAfterPosting() {
    QFETCH(bool, byKeys);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int issue = addIssue(database, QStringLiteral("Q1"), 5);
    bindingtest::Vouchers(database).addVoucher(QStringLiteral("V1"), 1, {issue});
    platform::setWorkstationTodayForTesting(bindingtest::today);
    shell::ProgramValues values;
    shell::TBookMainForm main(values, database, shell::Edition::Standalone, QString());
    // The form is registered with the main window before runEntry, so the M_GKHTGL entry can open
    // it as an MDI child.
    TGKHDGLForm::registerWith(main);
    values.OperatorName = QStringLiteral("张三");
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    main.runEntry(QStringLiteral("M_GKHTGL"));
    QPointer<TGKHDGLForm> window =
        qobject_cast<TGKHDGLForm*>(main.windows().openChild(QStringLiteral("M_GKHTGL")));
    QVERIFY(window);
    QLineEdit* name = qobject_cast<QLineEdit*>(window->Panel->editorOf(QStringLiteral("Name")));
    QTest::mouseClick(name, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), name);

    QWidget* tally = window->ActionBar->widgetForAction(window->TallyBtn);
    if (byKeys) {
      // Presses Tab at most 80 times until the tally button has focus. The cap keeps the loop from
      // running forever, and the compare that follows then fails.
      for (int step = 0; step < 80 && QApplication::focusWidget() != tally; ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), tally);
      QTest::keyClick(tally, Qt::Key_Space);
    } else {
      QTest::mouseClick(tally, Qt::LeftButton);
    }
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("登帐成功！")});
    // Posting the one voucher takes the issue from 5 copies to 4.
    QCOMPARE(copiesOf(database, issue), 4);
    QVERIFY(!window->TallyBtn->isVisible());
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused && window->isAncestorOf(focused) && focused->isEnabled());
    // The tally button hides itself, so focus has to move. It must land on an enabled widget
    // inside the window, outside the action bar.
    QVERIFY(!window->ActionBar->isAncestorOf(focused));

    QTest::keyClick(focused, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(promptsShown(), QStringList());
    // Ctrl+Q closes the child without a prompt; QTRY waits until the MDI area has no subwindows
    // left.
    QTRY_VERIFY(main.mdiArea()->subWindowList().isEmpty());
    // Clears the fixed workstation day, because nothing in this test resets it otherwise.
    platform::setWorkstationTodayForTesting(QDate());
  }
};

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(BindingWindowTest)
#include "tst_bindingwindow.moc"
