/*
 * Drives the whole program through its main window with simulated mouse clicks and keys. An
 * administrator logs in, opens the operator window, adds an operator with three rights and saves;
 * then the new operator logs in, and every menu entry and large button must match the grants.
 * whenDialogOpens polls for the modal login dialog so that logInByKeys can arrange its typing
 * before chooseFromMenu opens it. functions reads the whole function table, so the final check
 * reaches each entry it lists. cleanup stops prompt scripting and resets the shared ProgramValues
 * after each data row.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "admin/TCZRYGLForm.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "shell/TBookMainForm.h"
#include "shell/TLoginForm.h"
#include "shell/WindowRegistry.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"

using platform::Prompt;
using shell::TBookMainForm;
using testsupport::GridUser;

namespace {

// Runs `work` on the modal dialog of type Dialog as soon as it is shown; a dialog still open
// afterwards is closed, so that a failing step cannot leave the test waiting.
template <typename Dialog>
void whenDialogOpens(std::function<void(Dialog*)> work) {
  // The timer has no parent and fires every 10 ms until a dialog of the wanted type shows; it then
  // deletes itself through deleteLater.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, work] {
    // activeModalWidget is null while no modal dialog is up, and qobject_cast gives null for a
    // modal of another type; either way the poll waits for the next tick.
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // Stopping before work runs keeps a later tick, fired while work types keys, from finding the
    // same dialog and running work a second time.
    poll->stop();
    poll->deleteLater();
    work(dialog);
    // A failed QCOMPARE or QVERIFY returns from work early with the dialog still up; rejecting it
    // ends the dialog so the test can go on and report.
    if (dialog->isVisible()) dialog->reject();
  });
  poll->start(10);
}

// Chooses a menu entry with the mouse: its heading in the menu bar, then the entry.
void chooseFromMenu(TBookMainForm& form, const QString& name) {
  // component finds an action by its object name; null means no such entry, and the QVERIFY2
  // message names it.
  QAction* entry = form.component(name);
  QVERIFY2(entry, qPrintable(name));
  QMenu* menu = nullptr;
  // An action can sit in toolbars as well as menus; the first QMenu among its owners is the one
  // whose heading is in the menu bar.
  for (QObject* owner : entry->associatedObjects())
    if ((menu = qobject_cast<QMenu*>(owner))) break;
  QVERIFY2(menu, qPrintable(name));
  QMenuBar* bar = form.menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  // The entry's geometry inside the menu only means something once the menu is shown, so this
  // waits for it.
  QTRY_VERIFY(menu->isVisible());
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

// "系统登录" through its menu entry, the code and password typed; Enter moves from field to
// field and then presses "登录".
void logInByKeys(TBookMainForm& form, const QString& code, const QString& password) {
  // Armed before the menu click, so the typing starts as soon as the dialog appears.
  whenDialogOpens<shell::TLoginForm>([code, password](shell::TLoginForm* dialog) {
    QCOMPARE(dialog->focusWidget(), dialog->CodeTextEdit);
    QTest::keyClick(dialog->focusWidget(), Qt::Key_A, Qt::ControlModifier);  // the proposed code goes
    QTest::keyClicks(dialog->focusWidget(), code);
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    // Each Return is checked to move the focus on: code field, password field, then the login
    // button, where Return submits.
    QCOMPARE(dialog->focusWidget(), dialog->PassTextEdit);
    QTest::keyClicks(dialog->focusWidget(), password);
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog->focusWidget(), dialog->Okbtn);
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    // A refused login would leave the dialog showing; this catches it.
    QVERIFY(!dialog->isVisible());
  });
  chooseFromMenu(form, QStringLiteral("m_XTDL"));
  // Done only once no modal widget is left, so the next step does not run over the login dialog.
  QTRY_VERIFY(!QApplication::activeModalWidget());
}

// One row of FanctionList: its Id, the object name of its menu entry and that of its large button;
// an empty button name means none.
struct Function {
  int id;
  QString entry;
  QString button;
};

QList<Function> functions(const db::Database& database) {
  QList<Function> result;
  // Values are trimmed before use as object names, and rows come in Id order.
  db::Query query(database, QStringLiteral("SELECT Id, Code, BarCode FROM FanctionList ORDER BY Id"));
  query.exec();
  while (query.next())
    result.append(Function{query.value(0).toInt(), query.value(1).toString().trimmed(),
                           query.value(2).toString().trimmed()});
  return result;
}

}  // namespace

// A new operator added through the operator window by mouse and keyboard, saved, and then
// logged in: the menu and the large buttons offer that operator's rights and nothing else.
class TestNewOperatorLogin : public QObject {
  Q_OBJECT

  QTemporaryDir programFolder_;

 private slots:
  // Set once for the whole test case, before any window is built; every data row then works in the
  // same temporary folder.
  void initTestCase() { qputenv("LIBRARY_PROGRAM_DIR", programFolder_.path().toLocal8Bit()); }
  void cleanup() {
    Prompt::stopScripting();
    shell::ProgramValues::current().reset();
  }

  void addedOperatorLogsInWithItsRights_data() { testsupport::addEngineRows(); }
  void addedOperatorLogsInWithItsRights() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    Prompt::scriptAnswers({});
    // PostgreSQL runs the Network edition, SQLite the Standalone one.
    const shell::Edition edition =
        fixture.dialect() == db::Dialect::Postgres ? shell::Edition::Network : shell::Edition::Standalone;
    TBookMainForm form(shell::ProgramValues::current(), database, edition, QStringLiteral("实验图书馆"));
    admin::TCZRYGLForm::registerWith(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Admin logs in with an empty password.
    logInByKeys(form, QStringLiteral("Admin"), QString());
    QCOMPARE(shell::ProgramValues::current().OperatorCode, QStringLiteral("Admin"));
    chooseFromMenu(form, QStringLiteral("M_CZYGL"));
    // The menu entry must have opened the window; the cast yields null otherwise and the QVERIFY
    // fails.
    auto* window = qobject_cast<admin::TCZRYGLForm*>(form.windows().openChild(QStringLiteral("M_CZYGL")));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("操作人员管理"));

    QTest::mouseClick(window->AppendBtn, Qt::LeftButton);
    const GridUser operators(window->CZRYDBGridEh);
    // 添加 made the new row current, so its row number comes from currentRow.
    const int added = window->CZRYDBGridEh->currentRow();
    operators.doubleClickCell(added, QStringLiteral("Code"));
    // The double click opens the editor on Code; typeAcross then fills Code, Name and GZGW in that
    // order, the three values checked in CZRYB below.
    operators.typeAcross({QStringLiteral("wang"), QStringLiteral("王五"), QStringLiteral("流通部")});

    // Granted: 1 读者档案管理 and 2 借阅情况查询（读者） (the rows of the first two functions)
    // and 45 图书借阅管理.
    const GridUser rights(window->CZQXDBGridEh);
    // Row 0 is clicked; Down moves to row 1 and Space toggles it; row 44 is clicked. These rows
    // hold function ids 1, 2 and 45.
    rights.clickCell(0, QStringLiteral("CZQX"));
    rights.pressKey(Qt::Key_Down);
    rights.pressKey(Qt::Key_Space);
    rights.clickCell(44, QStringLiteral("CZQX"));
    const QList<int> granted = {1, 2, 45};

    QTest::mouseClick(window->SaveBtn, Qt::LeftButton);
    // No prompt was shown, so the save raised no message.
    QVERIFY(Prompt::takeShown().isEmpty());
    QVERIFY(!window->hasUnsavedRows());
    QCOMPARE(db::Query(database, QStringLiteral("SELECT count(*) FROM CZRYB WHERE Code = 'wang' AND "
                                                "Name = '王五' AND GZGW = '流通部'"))
                 .scalar()
                 .toInt(),
             1);

    // The new operator was saved without a password, so an empty one logs in.
    logInByKeys(form, QStringLiteral("wang"), QString());
    QCOMPARE(shell::ProgramValues::current().OperatorName, QStringLiteral("王五"));
    QVERIFY(form.component(QStringLiteral("M_XGMIMA"))->isEnabled());
    for (const Function& function : functions(database)) {
      const bool grant = granted.contains(function.id);
      QAction* entry = form.component(function.entry);
      QVERIFY2(entry, qPrintable(function.entry));
      // A refused entry may be hidden or disabled; a granted one must be both visible and enabled.
      QVERIFY2((entry->isVisible() && entry->isEnabled()) == grant, qPrintable(function.entry));
      // Functions without a large button have only their menu entry checked.
      if (function.button.isEmpty()) continue;
      QAction* button = form.component(function.button);
      QVERIFY2(button && button->isVisible() == grant, qPrintable(function.button));
    }
  }
};

QTEST_MAIN(TestNewOperatorLogin)
#include "tst_newoperatorlogin.moc"
