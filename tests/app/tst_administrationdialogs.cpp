/*
 * Drives the administration dialogs as an operator would, with mouse clicks and keys, either
 * through the main window or opened directly. Each test then checks what the dialog wrote to the
 * test database and what other windows see afterwards. MainWindow registers the dialogs, the
 * lending desk and the book register. Its whileShown schedules the test's work to run inside the
 * modal dialog's event loop. Prompt scripting answers message boxes and takeShown collects their
 * texts; init and cleanup reset the scripting and the workstation date. The tests cover a fine
 * taken by a later return, a new code offered by a later register, commit answers lost on SQLite
 * and PostgreSQL, Enter handling, and history cleanup.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "admin/cleanup/TSJQLWHForm.h"
#include "admin/codes/TJCDMWHForm.h"
#include "admin/parameters/TXTCSWHForm.h"
#include "books/archive/TTSDACSHForm.h"
#include "circulation/DeskFixture.h"
#include "circulation/deskwindow/LendingDeskForm.h"
#include "circulation/deskwindow/TTSJYGLForm.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/NullableDateEdit.h"
#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"

using platform::Prompt;
using platform::PromptAnswer;
using testsupport::GridUser;

namespace {

// The main window over the test database with the administration dialogs, the book desk and
// the book register registered, its start values loaded and an operator logged in.
class MainWindow {
 public:
  // Each registerWith runs before the tests call runEntry, which opens windows by their menu entry
  // names such as M_XTCSWH and M_TSJYGL.
  explicit MainWindow(const db::Database& database) {
    form = std::make_unique<shell::TBookMainForm>(values, database, shell::Edition::Standalone, QString());
    admin::TXTCSWHForm::registerWith(*form);
    admin::TJCDMWHForm::registerWith(*form);
    admin::TSJQLWHForm::registerWith(*form);
    circulation::TTSJYGLForm::registerWith(*form);
    books::TTSDACSHForm::registerWith(*form);
    form->loadStartValues();
    values.OperatorName = deskfixture::kOperator;
    form->show();
    // Only a warning is given: a main window that is never exposed is reported, but the test goes
    // on.
    if (!QTest::qWaitForWindowExposed(form.get())) qWarning("the main window was not shown");
  }

  // Opens the dialog of a menu entry and works it inside while it is shown modally.
  template <typename Dialog>
  void whileShown(const QString& entry, const std::function<void(Dialog&)>& work) {
    // runEntry blocks while the dialog is modal. A zero-delay timer therefore fires inside the
    // dialog's event loop, where the dialog is the active modal widget.
    bool shown = false;
    QTimer::singleShot(0, form.get(), [&] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      // If the modal widget is not of the expected type, the work is skipped and shown stays
      // false, so QVERIFY2 fails and names the entry.
      if (!dialog) return;
      shown = true;
      work(*dialog);
      // Closes the dialog if the work left it open, so that runEntry can return.
      if (dialog->isVisible()) dialog->close();
    });
    form->runEntry(entry);
    QVERIFY2(shown, qPrintable(entry));
  }

  shell::ProgramValues values;
  std::unique_ptr<shell::TBookMainForm> form;
};

// Drains the prompts shown since the last call and keeps only the first line of each, so
// comparisons ignore any detail lines under a message.
QStringList shownTexts() {
  QStringList texts;
  for (const platform::ShownPrompt& shown : Prompt::takeShown())
    texts << shown.text.section(QLatin1Char('\n'), 0, 0);
  return texts;
}

void click(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces a box's text as the operator does: select all, then type.
void retype(QLineEdit* box, const QString& text) {
  // The click gives the box focus and Ctrl+A selects its text. An empty text is produced with
  // Delete, because typing nothing would leave the selection in place.
  QTest::mouseClick(box, Qt::LeftButton);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty())
    QTest::keyClick(box, Qt::Key_Delete);
  else
    testsupport::typeText(box, text);
}

// Returns the ids of every loan record in ascending order, so a test can see which rows a cleanup
// removed.
QList<int> loanIds(const db::Database& database) {
  QList<int> ids;
  db::Query query(database, QStringLiteral("SELECT Id FROM TSJYJL ORDER BY Id"));
  query.exec();
  while (query.next()) ids << query.value(0).toInt();
  return ids;
}

// Inserts a returned loan (STATE 2) lent 20 days before its return date. Its id is taken as the
// largest Id once the insert is done.
int addClosedLoan(const db::Database& database, const QDate& returned) {
  db::Query(database,
            QStringLiteral("INSERT INTO TSJYJL (Code, JYRQ, GHRQ, STATE) VALUES ('L', :lent, :back, 2)"))
      .bind(QStringLiteral(":lent"), returned.addDays(-20))
      .bind(QStringLiteral(":back"), returned)
      .exec();
  return db::Query(database, QStringLiteral("SELECT max(Id) FROM TSJYJL")).scalar().toInt();
}

}  // namespace

class TestAdministrationDialogs : public QObject {
  Q_OBJECT

 private slots:
  // Each test starts with scripting on and no answers queued. cleanup ends scripting and clears
  // the test date, so later tests see the real clock.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() {
    Prompt::stopScripting();
    platform::setWorkstationTodayForTesting(QDate());
  }

  // With the desk open, a new book fine typed in "系统参数维护" is what the next return charges;
  // a validity that is not a whole number is refused first and nothing is written.
  void finePerDayTakenByTheNextReturn_data() { testsupport::addEngineRows(); }
  void finePerDayTakenByTheNextReturn() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    using namespace deskfixture;
    // The book fine is set to 0.1 before the main window loads its start values.
    db::Query(database, QStringLiteral("UPDATE XTCS SET CSSZ = '0.1' WHERE CSBH = 2")).exec();
    const int reader =
        addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 30, 3, 1));
    const int item = addItem(database, kindOf(0), QStringLiteral("T1"), QStringLiteral("TB1"), 2, 1);
    // The charge checked after the return, 1.5, is the new fine of 0.5 times the three days
    // between this date and kToday.
    const int loan = addLoan(database, kindOf(0), item, reader, kToday.addDays(-3));
    platform::setWorkstationTodayForTesting(kToday);
    MainWindow main(database);
    // The desk is opened before the dialog, which shows that a parameter change reaches a window
    // that is already open.
    main.form->runEntry(QStringLiteral("M_TSJYGL"));
    auto* desk = qobject_cast<circulation::LendingDeskForm*>(
        main.form->windows().openChild(QStringLiteral("M_TSJYGL")));
    QVERIFY(desk);

    main.whileShown<admin::TXTCSWHForm>(QStringLiteral("M_XTCSWH"), [&](admin::TXTCSWHForm& dialog) {
      QCOMPARE(dialog.windowTitle(), QStringLiteral("系统参数维护"));
      QCOMPARE(dialog.bzfyTextEdit->text(), QStringLiteral("10"));
      QCOMPARE(dialog.yxqxTextEdit->text(), QStringLiteral("1"));
      QCOMPARE(dialog.tscqfkTextEdit->text(), QStringLiteral("0.1"));
      // A validity of 2.5 is refused, and the fine is retyped with spaces around it to show that
      // trimming happens on save.
      retype(dialog.yxqxTextEdit, QStringLiteral("2.5"));
      retype(dialog.tscqfkTextEdit, QStringLiteral(" 0.5 "));
      click(dialog.OkButton);
      QCOMPARE(shownTexts(), QStringList{QStringLiteral("读者证的有效期限必须为数值！")});
      // After the refusal the fine in use is still 0.1, so nothing was written.
      QCOMPARE(main.values.parameters.BookFinePerDay, 0.1);
      retype(dialog.yxqxTextEdit, QStringLiteral("3"));
      click(dialog.OkButton);
      QCOMPARE(shownTexts(), QStringList());
      // A successful save leaves the dialog open; it is closed with closecxButton.
      QVERIFY(dialog.isVisible());
      click(dialog.closecxButton);
    });
    QCOMPARE(db::Query(database, QStringLiteral("SELECT CSSZ FROM XTCS WHERE CSBH = 2")).scalar().toString(),
             QStringLiteral("0.5"));
    QCOMPARE(main.values.parameters.CardValidityYears, 3);

    // The main window active again, as after the modal dialog closed.
    QApplication::setActiveWindow(main.form.get());
    QVERIFY(QTest::qWaitForWindowActive(main.form.get()));
    // Switches the desk to inner page 2, where the bar code box and TSGHBtn are used.
    desk->InnerPageControl->setCurrentIndex(2);
    QLineEdit* barCode = desk->BarCodeTextEdit;
    barCode->setFocus();
    QVERIFY(barCode->hasFocus());
    QTest::keyClicks(barCode, QStringLiteral("B1"));
    // Return after the bar code looks up B1 before TSGHBtn returns the book.
    QTest::keyClick(barCode, Qt::Key_Return);
    click(desk->TSGHBtn);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("完成图书归还！")});
    QCOMPARE(loanValue(database, kindOf(0), loan, QStringLiteral("CQFK")).toDouble(), 1.5);
  }

  // A value added to "装订" in "基础代码维护" and saved is offered by the binding drop-down of a
  // book register opened afterwards.
  void addedCodeOfferedByALaterRegister_data() { testsupport::addEngineRows(); }
  void addedCodeOfferedByALaterRegister() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    MainWindow main(database);
    main.whileShown<admin::TJCDMWHForm>(QStringLiteral("M_JCDMWH"), [&](admin::TJCDMWHForm& dialog) {
      QCOMPARE(dialog.windowTitle(), QStringLiteral("基础代码维护"));
      platform::DataGrid* categories = dialog.dmmcDBGridEh;
      platform::DataGrid* values = dialog.dmdzbDBGridEh;
      QCOMPARE(categories->columnCaption(0), QStringLiteral("代码分类"));
      QCOMPARE(values->columnCaption(0), QStringLiteral("编号"));
      QCOMPARE(values->columnCaption(1), QStringLiteral("名称"));
      int binding = -1;
      // Picks the row whose first cell is "装订"; if no row matches, binding stays -1.
      for (int row = 0; row < categories->model()->rowCount(); ++row)
        if (categories->cellText(row, 0) == QStringLiteral("装订")) binding = row;
      GridUser(categories).clickCell(binding, QStringLiteral("Name"));
      // The category has four values, so the appended row is at index 4 and is numbered "5".
      QCOMPARE(values->model()->rowCount(), 4);
      click(dialog.AppendBtn);
      QCOMPARE(values->currentRow(), 4);
      QCOMPARE(values->cellText(4, values->positionOf(QStringLiteral("CODE"))), QStringLiteral("5"));
      const GridUser user(values);
      // A double-click opens the name for editing, and Return commits the edit before SaveBtn is
      // pressed.
      user.doubleClickCell(4, QStringLiteral("Name"));
      user.type(QStringLiteral("骑马钉"));
      user.pressKey(Qt::Key_Return);
      click(dialog.SaveBtn);
      QCOMPARE(shownTexts(), QStringList());
      click(dialog.CloseBtn);
      QVERIFY(!dialog.isVisible());
    });
    // No prompt appears after the dialog closes, because the save left nothing pending.
    QCOMPARE(shownTexts(), QStringList());

    main.form->runEntry(QStringLiteral("M_TSDACSH"));
    QWidget* book = main.form->windows().openChild(QStringLiteral("M_TSDACSH"));
    QVERIFY(book);
    auto* bindings = book->findChild<QComboBox*>(QStringLiteral("TSZDDBComboBox"));
    QVERIFY(bindings);
    // showPopup runs asynchronously, so QTRY_VERIFY waits until the list is visible. The items are
    // then read from the list's model, with the new value expected last.
    bindings->showPopup();
    QAbstractItemView* offered = bindings->view();
    QTRY_VERIFY(offered->isVisible());
    QStringList items;
    for (int row = 0; row < offered->model()->rowCount(); ++row)
      items << offered->model()->index(row, 0).data().toString();
    QCOMPARE(items, QStringList({"平装", "精装", "线装", "胶装", "骑马钉"}));
    // Escape closes the popup.
    QTest::keyClick(offered, Qt::Key_Escape);
  }

  // Values added in two categories are pending until the dialog closes; Yes to the question
  // writes both, the one no longer shown too.
  void closingSavesTheValuesOfEveryCategory_data() { testsupport::addEngineRows(); }
  void closingSavesTheValuesOfEveryCategory() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    admin::TJCDMWHForm dialog(database);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const GridUser categories(dialog.dmmcDBGridEh);
    const GridUser values(dialog.dmdzbDBGridEh);
    // Works on category row 3, then row 0. Ctrl+A in the category grid appends a value to the
    // current category and makes the new row current in the value grid.
    for (int row : {3, 0}) {
      categories.clickCell(row, QStringLiteral("Name"));
      QTest::keyClick(dialog.dmmcDBGridEh->view()->viewport(), Qt::Key_A, Qt::ControlModifier);
      const int added = dialog.dmdzbDBGridEh->currentRow();
      values.doubleClickCell(added, QStringLiteral("Name"));
      values.type(QStringLiteral("新值"));
      values.pressKey(Qt::Key_Return);
    }
    // The value grid is still editable, so the closing shortcut is pressed while it has the edits.
    QVERIFY(!dialog.dmdzbDBGridEh->isReadOnly());
    // One Yes is queued for the question that closing with pending changes raises.
    Prompt::scriptAnswers({PromptAnswer::Yes});
    // Ctrl+Q closes the dialog. Because changes are pending, it asks the question first.
    QTest::keyClick(dialog.dmdzbDBGridEh->view()->viewport(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("数据已经修改，需要保存吗？")});
    QVERIFY(!dialog.isVisible());
    db::Query saved(database,
                    QStringLiteral("SELECT DMFL, CODE FROM DMDZB WHERE Name = '新值' ORDER BY DMFL"));
    saved.exec();
    QStringList rows;
    while (saved.next()) rows << saved.value(0).toString() + QLatin1Char('/') + saved.value(1).toString();
    // Both rows are written, including the one whose category is no longer shown. Codes continue
    // each category's own numbering: 7 in category 0, 1 in category 3.
    QCOMPARE(rows, QStringList({QStringLiteral("0/7"), QStringLiteral("3/1")}));
  }

  // The answer to 确认's COMMIT is lost: that message alone, and the fee the program and the box
  // hold is the one stored (the new one on SQLite, where it committed; the old on PostgreSQL).
  void unansweredParametersShowWhatIsStored_data() { testsupport::addEngineRows(); }
  void unansweredParametersShowWhatIsStored() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    shell::ProgramValues values;
    values.database = database;
    admin::TXTCSWHForm dialog(values);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    retype(dialog.bzfyTextEdit, QStringLiteral("12.5"));
    // The commit's answer is lost through the fixture's hook. setBeforeCommit({}) clears that hook
    // afterwards, so the reads below run normally.
    fixture.loseNextCommitAnswer(database);
    click(dialog.OkButton);
    database.setBeforeCommit({});
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("数据库连接中断，无法确认事务是否已经提交！")});
    const double stored =
        db::Query(database, QStringLiteral("SELECT CSSZ FROM XTCS WHERE CSBH = 0")).scalar().toDouble();
    // On SQLite the commit went through and 12.5 is stored; on PostgreSQL the old fee remains.
    // Either way the program's value and the box must match what is stored.
    QCOMPARE(stored == 12.5, fixture.dialect() == db::Dialect::Sqlite);
    QCOMPARE(values.parameters.CardFee, stored);
    QCOMPARE(dialog.bzfyTextEdit->text().toDouble(), stored);
  }

  // The answer to 保存's COMMIT is lost: that message alone, and the values as stored (the new
  // one on SQLite, where it committed; not on PostgreSQL), nothing pending to go in twice.
  void unansweredSaveReadsTheValuesAgain_data() { testsupport::addEngineRows(); }
  void unansweredSaveReadsTheValuesAgain() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    admin::TJCDMWHForm dialog(database);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    GridUser(dialog.dmmcDBGridEh).clickCell(0, QStringLiteral("Name"));
    const int shownBefore = dialog.dmdzbDBGridEh->model()->rowCount();
    click(dialog.AppendBtn);
    const GridUser values(dialog.dmdzbDBGridEh);
    values.doubleClickCell(dialog.dmdzbDBGridEh->currentRow(), QStringLiteral("Name"));
    values.type(QStringLiteral("新值"));
    values.pressKey(Qt::Key_Return);
    fixture.loseNextCommitAnswer(database);
    click(dialog.SaveBtn);
    database.setBeforeCommit({});

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("数据库连接中断，无法确认事务是否已经提交！")});
    // Nothing is left pending, so a second save cannot insert the value again.
    QVERIFY(!dialog.lists().hasPendingChanges());
    // 1 row on SQLite and 0 on PostgreSQL. The grid shows the same number of rows as the table
    // holds.
    const int stored = fixture.dialect() == db::Dialect::Sqlite ? 1 : 0;
    QCOMPARE(db::Query(database, QStringLiteral("SELECT count(*) FROM DMDZB WHERE Name = '新值'"))
                 .scalar()
                 .toInt(),
             stored);
    QCOMPARE(dialog.dmdzbDBGridEh->model()->rowCount(), shownBefore + stored);
  }

  // Each cleanup's question, answered by Enter as it shows, is answered No: nothing is deleted.
  void cleanupQuestionAnsweredByEnterDeletesNothing_data() {
    QTest::addColumn<bool>("demonstration");
    QTest::addColumn<QString>("question");
    // The rows are built here for both engines, because this test also needs the demonstration and
    // question columns. Each row is named engine:case.
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:demonstration", engine) << true << QStringLiteral("要清理演示数据吗？");
      QTest::addRow("%s:history", engine) << false << QStringLiteral("要清理历史数据吗？");
    }
  }
  void cleanupQuestionAnsweredByEnterDeletesNothing() {
    QFETCH(bool, demonstration);
    QFETCH(QString, question);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    using namespace deskfixture;
    // One open loan and one closed loan exist, so a count of 2 afterwards means nothing was
    // deleted.
    addLoan(database, kindOf(0), 1, 1, QDate(2020, 2, 1));
    addClosedLoan(database, QDate(2024, 2, 1));
    platform::setWorkstationTodayForTesting(QDate(2026, 3, 15));
    MainWindow main(database);

    QString asked;
    QString enterPresses;
    main.whileShown<admin::TSJQLWHForm>(QStringLiteral("m_csqlwh"), [&](admin::TSJQLWHForm& dialog) {
      // Scripting stops so that a real QMessageBox appears. The inner timer fires inside the box's
      // loop, records its text and default button, then presses Return.
      Prompt::stopScripting();
      QTimer::singleShot(0, &dialog, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        asked = box->text();
        enterPresses = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
      });
      click(demonstration ? dialog.QLYSSJBtn : dialog.OKBtn);
      // Scripting resumes with an empty queue before the dialog is closed.
      Prompt::scriptAnswers({});
    });
    QCOMPARE(asked, question);
    // The default button is No, so Enter answers No.
    QCOMPARE(enterPresses, QStringLiteral("否(&N)"));
    QCOMPARE(loanIds(database).size(), 2);
  }

  // 系统参数维护 opens in its first box; Enter there saves, as Enter on 确认 does, and the
  // dialog stays open.
  void parametersSavedByEnter_data() { testsupport::addEngineRows(); }
  void parametersSavedByEnter() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    shell::ProgramValues values;
    values.database = database;
    admin::TXTCSWHForm dialog(values);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Builds its query with arg, because the number is an int supplied by the test.
    const auto stored = [&](int number) {
      return db::Query(database, QStringLiteral("SELECT CSSZ FROM XTCS WHERE CSBH = %1").arg(number))
          .scalar()
          .toString();
    };
    // The dialog opens with focus in the first box, the card fee.
    QCOMPARE(QApplication::focusWidget(), dialog.bzfyTextEdit);

    QTest::keyClick(dialog.bzfyTextEdit, Qt::Key_A, Qt::ControlModifier);
    testsupport::typeText(dialog.bzfyTextEdit, QStringLiteral("12.5"));
    // Enter in the fee box saves both the table and the value in use, with no click on OK.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(stored(0), QStringLiteral("12.5"));
    QCOMPARE(values.parameters.CardFee, 12.5);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.yxqxTextEdit);
    QTest::keyClick(dialog.yxqxTextEdit, Qt::Key_A, Qt::ControlModifier);
    testsupport::typeText(dialog.yxqxTextEdit, QStringLiteral("4"));
    // Three Tabs from the validity box go past the two fine boxes to OkButton.
    for (int step = 0; step < 3; ++step) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.OkButton);
    QTest::keyClick(dialog.OkButton, Qt::Key_Return);
    QCOMPARE(stored(1), QStringLiteral("4"));
    QCOMPARE(values.parameters.CardValidityYears, 4);
    // Saving by Enter on OK also leaves the dialog open and shows no message.
    QVERIFY(dialog.isVisible());
    QCOMPARE(shownTexts(), QStringList());
  }

  // Opened in March 2026 the cut-off proposed is 1 March 2024. The returned loan before it goes,
  // the open one stays; an emptied date and a failure half-way delete nothing.
  void historyCleanupThroughTheDialog_data() { testsupport::addEngineRows(); }
  void historyCleanupThroughTheDialog() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    using namespace deskfixture;
    const int open = addLoan(database, kindOf(0), 1, 1, QDate(2020, 2, 1));
    // 29 February 2024 falls before the 1 March cut-off, so this loan goes. The loan returned on 1
    // March itself stays, so only returns earlier than the cut-off are deleted.
    addClosedLoan(database, QDate(2024, 2, 29));
    const int later = addClosedLoan(database, QDate(2024, 3, 1));
    platform::setWorkstationTodayForTesting(QDate(2026, 3, 15));
    MainWindow main(database);

    main.whileShown<admin::TSJQLWHForm>(QStringLiteral("m_csqlwh"), [&](admin::TSJQLWHForm& dialog) {
      QCOMPARE(dialog.windowTitle(), QStringLiteral("数据清理"));
      QCOMPARE(dialog.RQDateEdit->date(), QDate(2024, 3, 1));
      Prompt::scriptAnswers({PromptAnswer::Yes});
      click(dialog.OKBtn);
      QCOMPARE(shownTexts(),
               QStringList({QStringLiteral("要清理历史数据吗？"), QStringLiteral("完成历史数据清理！")}));
      QCOMPARE(loanIds(database), QList<int>({open, later}));

      // With the date emptied, the error message shows at once and no question is asked.
      retype(dialog.RQDateEdit, QString());
      click(dialog.OKBtn);
      QCOMPARE(shownTexts(), QStringList{QStringLiteral("历史数据清理错误！")});

      const int another = addClosedLoan(database, QDate(2024, 1, 1));
      retype(dialog.RQDateEdit, QStringLiteral("2024-03-01"));
      // Renaming QKRK makes the cleanup fail part-way. The loan from 1 January 2024 is still
      // present afterwards, so the deletion did not remain.
      database.execute(QStringLiteral("ALTER TABLE QKRK RENAME TO QKRK_gone"));
      Prompt::scriptAnswers({PromptAnswer::Yes});
      click(dialog.OKBtn);
      QCOMPARE(shownTexts(),
               QStringList({QStringLiteral("要清理历史数据吗？"), QStringLiteral("历史数据清理错误！")}));
      QCOMPARE(loanIds(database), QList<int>({open, later, another}));

      // No to the question: nothing happens.
      Prompt::scriptAnswers({PromptAnswer::No});
      click(dialog.QLYSSJBtn);
      QCOMPARE(shownTexts(), QStringList{QStringLiteral("要清理演示数据吗？")});
      QCOMPARE(loanIds(database).size(), 3);
    });
  }
};

QTEST_MAIN(TestAdministrationDialogs)
#include "tst_administrationdialogs.moc"
