/*
 * Drives the operator window TCZRYGLForm inside a main window, through simulated clicks and keys
 * via GridUser and through its buttons. Prompt is scripted so that each message box returns a set
 * answer and is recorded for takeShown. Opened builds the main window over the fixture plus a
 * second operator zz, so the operators grid starts with Admin and zz and the rights grid with
 * Admin's 50 rights. The tests cover closing with unsaved rows, a save that meets a row changed by
 * another connection, Ctrl keys, adding and granting, which cells take typing and how much, failed
 * and unconfirmed saves, and sorting by title clicks.
 */
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "admin/TCZRYGLForm.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridHeader.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"

using platform::DataGrid;
using platform::Prompt;
using platform::PromptAnswer;
using testsupport::GridUser;

namespace {

// Runs a single-value statement such as a count and returns it as an int.
int count(const db::Database& database, const QString& statement) {
  return db::Query(database, statement).scalar().toInt();
}

// Reads the shown texts of one field down the grid, in the grid's present order; positionOf finds
// the field's column as displayed.
QStringList column(DataGrid* grid, const QString& field) {
  QStringList texts;
  for (int row = 0; row < grid->model()->rowCount(); ++row)
    texts << grid->cellText(row, grid->positionOf(field));
  return texts;
}

}  // namespace

class TestOperatorWindow : public QObject {
  Q_OBJECT

 private:
  // A main window with the administration window open over two operators.
  struct Opened {
    // values is declared before form, so it is built before form's constructor receives it.
    explicit Opened(const db::Database& database)
        : form(values, database, shell::Edition::Standalone, QString()) {
      // zz is inserted before the window opens, so the grid reads both operators.
      db::Query(database, QStringLiteral("INSERT INTO CZRYB (Id, Code, Name) VALUES (2, 'zz', '张')")).exec();
      admin::TCZRYGLForm::registerWith(form);
      form.show();
      // The cast takes the window opened for M_CZYGL as a TCZRYGLForm; the tests' QVERIFY(window)
      // catches a null.
      window = static_cast<admin::TCZRYGLForm*>(form.windows().open(QStringLiteral("M_CZYGL")));
    }
    shell::ProgramValues values;
    shell::TBookMainForm form;
    admin::TCZRYGLForm* window = nullptr;
  };

 private slots:
  // Runs after every data row, so answers a test did not use cannot reach the next one.
  void cleanup() { Prompt::stopScripting(); }

  // Cancel keeps the window and the removal pending (2 operators stored); No closes without saving
  // (2); Yes saves the removal (1).
  void closingWithPendingRowsAsks_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("operatorsLeft");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:cancel", engine) << QString::fromLatin1(engine) << PromptAnswer::Cancel << false << 2;
      QTest::addRow("%s:no", engine) << QString::fromLatin1(engine) << PromptAnswer::No << true << 2;
      QTest::addRow("%s:yes", engine) << QString::fromLatin1(engine) << PromptAnswer::Yes << true << 1;
    }
  }
  void closingWithPendingRowsAsks() {
    QFETCH(PromptAnswer, answer);
    QFETCH(bool, closed);
    QFETCH(int, operatorsLeft);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    Prompt::scriptAnswers({answer});
    Opened opened(database);
    admin::TCZRYGLForm* window = opened.window;
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("操作人员管理"));
    QCOMPARE(window->CZRYDBGridEh->model()->rowCount(), 2);
    QCOMPARE(window->CZQXDBGridEh->model()->rowCount(), 50);  // Admin's rights

    window->CZRYDBGridEh->setCurrentRow(1);
    // zz has no rights rows, so making it current empties the rights grid.
    QCOMPARE(window->CZQXDBGridEh->model()->rowCount(), 0);
    window->DelBtn->click();
    QVERIFY(Prompt::takeShown().isEmpty());  // no confirmation
    QCOMPARE(window->CZRYDBGridEh->model()->rowCount(), 1);

    // With the removal pending, 关闭 asks one question and receives the scripted answer.
    window->CloseBtn->click();
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("数据已经修改，需要保存吗？"));
    QCOMPARE(shown.first().title, QStringLiteral("提示信息"));
    // The window can close after the click returns, so the check is retried until it holds.
    QTRY_COMPARE(opened.form.windows().openChild(QStringLiteral("M_CZYGL")) == nullptr, closed);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), operatorsLeft);
  }

  // One operator edited here and changed elsewhere, another edited here with a right granted:
  // 保存 fails naming the first, shows it as stored, and the next 保存 writes the rest.
  void operatorChangedElsewhereKeepsTheOtherEdits_data() { testsupport::addEngineRows(); }
  void operatorChangedElsewhereKeepsTheOtherEdits() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    Prompt::scriptAnswers({});
    Opened opened(database);
    admin::TCZRYGLForm* window = opened.window;
    QVERIFY(window);
    DataGrid* operators = window->CZRYDBGridEh;
    const GridUser operatorsUser(operators);
    // zz is the last row, after Admin.
    QCOMPARE(column(operators, QStringLiteral("Name")).last(), QStringLiteral("张"));
    operatorsUser.doubleClickCell(0, QStringLiteral("GZGW"));
    operatorsUser.typeAcross({QStringLiteral("馆长")});
    const QString grantedRights =
        QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 1 AND CZQX = 1");
    const int grantedBefore = count(database, grantedRights);
    const GridUser rightsUser(window->CZQXDBGridEh);
    rightsUser.clickCell(3, QStringLiteral("CZQX"));
    // The click toggles Admin's fourth right, so the expected change of granted rights is +1 if it
    // is now 1 and -1 if 0.
    const int change = window->CZQXDBGridEh->model()->value(3, QStringLiteral("CZQX")).toInt() == 1 ? 1 : -1;
    operatorsUser.doubleClickCell(1, QStringLiteral("GZGW"));
    operatorsUser.typeAcross({QStringLiteral("流通部")});
    // Changed through another connection, so zz's row in the window is now stale.
    db::Query(fixture.openAnother(), QStringLiteral("UPDATE CZRYB SET GZGW = '采编部' WHERE Id = 2")).exec();

    // The first save is refused over zz, named by its code, and zz is read again with the other
    // connection's value.
    QTest::mouseClick(window->SaveBtn, Qt::LeftButton);
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text,
             QStringLiteral("保存失败！\n记录“zz”已被其他工作站修改或删除，已重新读取。"));
    QCOMPARE(column(operators, QStringLiteral("GZGW")).last(), QStringLiteral("采编部"));

    // The second save writes the edits still pending: Admin's post and the toggled right.
    QTest::mouseClick(window->SaveBtn, Qt::LeftButton);
    QVERIFY(Prompt::takeShown().isEmpty());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB WHERE GZGW = '馆长'")), 1);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB WHERE GZGW = '采编部'")), 1);
    QCOMPARE(count(database, grantedRights), grantedBefore + change);
  }

  // The window's Ctrl keys act wherever the focus is: in the operators' list, in a cell being
  // typed, or in the rights' list, Ctrl+A adds an operator and never selects everything.
  void ctrlAddsFromEveryPlace_data() {
    // SQLite only: the key handling does not depend on the engine.
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("place");
    for (const char* place : {"operators", "typing", "rights"})
      QTest::addRow("sqlite:%s", place) << QStringLiteral("sqlite") << QString::fromLatin1(place);
  }
  void ctrlAddsFromEveryPlace() {
    QFETCH(QString, place);
    LIBRARY_TEST_DATABASE(fixture);
    Prompt::scriptAnswers({});
    Opened opened(fixture.database());
    admin::TCZRYGLForm* window = opened.window;
    QVERIFY(window);
    DataGrid* operators = window->CZRYDBGridEh;
    const GridUser operatorsUser(operators);
    const GridUser rightsUser(window->CZQXDBGridEh);
    if (place == QLatin1String("rights")) {
      rightsUser.clickCell(0, QStringLiteral("FName"));
      rightsUser.pressKey(Qt::Key_A, Qt::ControlModifier);
    } else {
      operatorsUser.clickCell(1, QStringLiteral("Name"));
      if (place == QLatin1String("typing")) {
        // A double click opens an editor, which must pass Ctrl+A on to the window rather than
        // select its text.
        operatorsUser.doubleClickCell(1, QStringLiteral("Name"));
        QVERIFY(operatorsUser.editor());
      }
      operatorsUser.pressKey(Qt::Key_A, Qt::ControlModifier);
    }
    // A third operator was added and made current at row 2.
    QCOMPARE(operators->model()->rowCount(), 3);
    QCOMPARE(operators->currentRow(), 2);
  }

  // 添加 shows the new operator with every function unchecked; clicks and the space bar grant
  // and refuse, the operator is typed into the grid, and 保存 writes both lists.
  void addingGrantingAndSaving_data() { testsupport::addEngineRows(); }
  void addingGrantingAndSaving() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    Prompt::scriptAnswers({});
    Opened opened(database);
    admin::TCZRYGLForm* window = opened.window;
    QVERIFY(window);
    DataGrid* operators = window->CZRYDBGridEh;
    DataGrid* rights = window->CZQXDBGridEh;
    // The captions are checked by displayed column position.
    QCOMPARE(operators->columnCaption(0), QStringLiteral("登录编号"));
    QCOMPARE(operators->columnCaption(1), QStringLiteral("操作员"));
    QCOMPARE(operators->columnCaption(2), QStringLiteral("工作岗位"));
    QCOMPARE(rights->columnCaption(0), QStringLiteral("功能模块名称"));
    QCOMPARE(rights->columnCaption(1), QStringLiteral("操作权限"));

    QTest::mouseClick(window->AppendBtn, Qt::LeftButton);
    QCOMPARE(operators->model()->rowCount(), 3);
    QCOMPARE(operators->currentRow(), 2);
    // What is typed next goes into the new operator's 登录编号.
    QCOMPARE(window->focusWidget(), operators->view());
    // The focused grid's current column must be Code; modelColumnOf turns the displayed position
    // into the model's column.
    QCOMPARE(operators->view()->currentIndex().column(),
             operators->modelColumnOf(operators->positionOf(QStringLiteral("Code"))));
    QCOMPARE(rights->model()->rowCount(), 50);
    // Row 44 is the right with FId 45.
    QCOMPARE(rights->cellText(44, 0), QStringLiteral("图书借阅管理"));

    const GridUser rightsUser(rights);
    rightsUser.clickCell(44, QStringLiteral("CZQX"));
    QCOMPARE(rights->model()->value(44, QStringLiteral("CZQX")).toInt(), 1);
    rightsUser.clickCell(3, QStringLiteral("CZQX"));
    QCOMPARE(rights->model()->value(3, QStringLiteral("CZQX")).toInt(), 1);
    // Space toggles the current cell, row 3, back to 0.
    rightsUser.pressKey(Qt::Key_Space);
    QCOMPARE(rights->model()->value(3, QStringLiteral("CZQX")).toInt(), 0);

    // Tab takes the typing on to the next column, Enter ends it.
    const GridUser operatorsUser(operators);
    // The new operator is row 2; the double click opens the editor on its Code.
    operatorsUser.doubleClickCell(2, QStringLiteral("Code"));
    operatorsUser.typeAcross({QStringLiteral("li"), QStringLiteral("李四"), QStringLiteral("流通部")});
    // The Enter after the last value closed the editor.
    QVERIFY(!operatorsUser.editor());
    QCOMPARE(column(operators, QStringLiteral("Name")).last(), QStringLiteral("李四"));

    QTest::mouseClick(window->SaveBtn, Qt::LeftButton);
    QVERIFY(Prompt::takeShown().isEmpty());
    QVERIFY(!window->hasUnsavedRows());
    // The new operator took Id 3, since zz holds 2.
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB WHERE Id = 3 AND Code = 'li' AND "
                                            "Name = '李四' AND GZGW = '流通部'")),
             1);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 3")), 50);
    QCOMPARE(
        count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 3 AND CZQX = 1")), 1);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 3 AND FId = 45 "
                                            "AND CZQX = 1")),
             1);
    QCOMPARE(operators->currentRow(), 2);  // the saved operator stays current
    // The rights grid still shows the saved operator's 50 rights.
    QCOMPARE(rights->model()->rowCount(), 50);
  }

  // A double click, F2 or a typed character opens the editor on the operator's code, name and
  // post, which hold no more than the column does; the function's name takes no typing.
  void cellsTakeTypingWhereTheWindowAllows_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    // 25 characters typed; operator fields keep the first 20, and FName keeps its function name.
    const QString typed(25, QLatin1Char('w'));
    for (const char* engine : {"sqlite", "postgres"})
      for (const char* start : {"double click", "F2", "typing"}) {
        const auto row = [&](const char* field, const QString& stored) {
          QTest::addRow("%s:%s:%s", engine, start, field)
              << QString::fromLatin1(engine) << QString::fromLatin1(start) << QString::fromLatin1(field)
              << stored;
        };
        row("Code", typed.left(20));
        row("Name", typed.left(20));
        row("GZGW", typed.left(20));
        row("FName", QStringLiteral("读者档案管理"));
      }
  }
  void cellsTakeTypingWhereTheWindowAllows() {
    QFETCH(QString, start);
    QFETCH(QString, field);
    QFETCH(QString, stored);
    LIBRARY_TEST_DATABASE(fixture);
    Prompt::scriptAnswers({});
    Opened opened(fixture.database());
    admin::TCZRYGLForm* window = opened.window;
    QVERIFY(window);
    QTest::mouseClick(window->AppendBtn, Qt::LeftButton);
    // FName is tried in the rights grid, row 0; the other fields in the new operator's row 2.
    const bool isRight = field == QLatin1String("FName");
    DataGrid* grid = isRight ? window->CZQXDBGridEh : window->CZRYDBGridEh;
    const int row = isRight ? 0 : 2;
    const GridUser user(grid);
    user.clickCell(row, field);
    if (start == QLatin1String("double click"))
      user.doubleClickCell(row, field);
    else if (start == QLatin1String("F2"))
      user.pressKey(Qt::Key_F2);
    // For typing no editor is checked beforehand: the typed character itself has to open it.
    if (start != QLatin1String("typing")) QCOMPARE(user.editor() != nullptr, !isRight);
    user.type(QString(25, QLatin1Char('w')));
    user.pressKey(Qt::Key_Return);
    // Return ended the editing, or no editor ever opened.
    QVERIFY(!user.editor());
    QCOMPARE(grid->model()->value(row, field).toString(), stored);
  }

  // A failed save says so and keeps every row pending; the window stays open.
  void failedSaveIsShown_data() { testsupport::addEngineRows(); }
  void failedSaveIsShown() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Yes is for the first close question and No for the second.
    Prompt::scriptAnswers({PromptAnswer::Yes, PromptAnswer::No});
    Opened opened(database);
    admin::TCZRYGLForm* window = opened.window;
    QVERIFY(window);
    window->AppendBtn->click();
    // The code is set on the table directly, passing by the editor's 20-character limit seen
    // above, so that the save fails.
    platform::BatchTable& operators = window->operators().operators();
    QVERIFY(
        operators.setValue(operators.currentRow(), QStringLiteral("Code"), QString(21, QLatin1Char('x'))));

    window->SaveBtn->click();
    QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().text.startsWith(QStringLiteral("保存失败！")));
    QVERIFY(window->hasUnsavedRows());
    // Still only Admin and zz stored.
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), 2);

    // Yes to the question and the save failing again: the window stays, rows pending.
    window->CloseBtn->click();
    shown = Prompt::takeShown();
    // The question, then the failure of the save the Yes started.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).text, QStringLiteral("数据已经修改，需要保存吗？"));
    QVERIFY(shown.at(1).text.startsWith(QStringLiteral("保存失败！")));
    // Still the same window open over the pending rows.
    QCOMPARE(opened.form.windows().openChild(QStringLiteral("M_CZYGL")), window);
    // Three rows, the failed new one included, and its 50 rights.
    QCOMPARE(window->CZRYDBGridEh->model()->rowCount(), 3);
    QCOMPARE(window->CZQXDBGridEh->model()->rowCount(), 50);

    window->CloseBtn->click();  // No: closes without saving
    QTRY_VERIFY(opened.form.windows().openChild(QStringLiteral("M_CZYGL")) == nullptr);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), 2);
    // Closing with No writes neither the new operator nor its rights.
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction")), 50);
  }

  // The answer to 保存's COMMIT is lost: that message alone, and the operators and rights as
  // stored (the new one on SQLite, where it committed; not on PostgreSQL), nothing pending.
  void unansweredSaveReadsTheOperatorsAgain_data() { testsupport::addEngineRows(); }
  void unansweredSaveReadsTheOperatorsAgain() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    Prompt::scriptAnswers({});
    Opened opened(database);
    admin::TCZRYGLForm* window = opened.window;
    QVERIFY(window);
    QTest::mouseClick(window->AppendBtn, Qt::LeftButton);
    // The next commit's answer is lost; the hook is cleared after the save so later statements run
    // as usual.
    fixture.loseNextCommitAnswer(database);
    QTest::mouseClick(window->SaveBtn, Qt::LeftButton);
    database.setBeforeCommit({});

    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("数据库连接中断，无法确认事务是否已经提交！"));
    // Nothing is left pending: the window read the operators again instead of keeping its rows.
    QVERIFY(!window->hasUnsavedRows());
    const int operators = fixture.dialect() == db::Dialect::Sqlite ? 3 : 2;
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), operators);
    QCOMPARE(window->CZRYDBGridEh->model()->rowCount(), operators);
  }

  // Each title click sorts by its column alone: descending first, then ascending.
  void titleClicksSortByOneColumn_data() { testsupport::addEngineRows(); }
  void titleClicksSortByOneColumn() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Admin renamed so that ordering by Name differs from ordering by Code.
    db::Query(database, QStringLiteral("UPDATE CZRYB SET Name = '赵' WHERE Id = 1")).exec();
    Prompt::scriptAnswers({});
    Opened opened(database);
    admin::TCZRYGLForm* window = opened.window;
    QVERIFY(window);
    DataGrid* operators = window->CZRYDBGridEh;
    QCOMPARE(column(operators, QStringLiteral("Code")), QStringList({"Admin", "zz"}));
    // A first click on a title sorts descending, so zz comes before Admin.
    GridUser(operators).clickTitle(QStringLiteral("Code"));
    QCOMPARE(column(operators, QStringLiteral("Code")), QStringList({"zz", "Admin"}));
    GridUser(operators).clickTitle(QStringLiteral("Code"));
    QCOMPARE(column(operators, QStringLiteral("Code")), QStringList({"Admin", "zz"}));
    // Descending by Name puts 赵 (Admin) first.
    GridUser(operators).clickTitle(QStringLiteral("Name"));  // 赵 (zhao) after 张 (zhang)
    QCOMPARE(column(operators, QStringLiteral("Code")), QStringList({"Admin", "zz"}));
    GridUser(operators).clickTitle(QStringLiteral("Name"));
    QCOMPARE(column(operators, QStringLiteral("Code")), QStringList({"zz", "Admin"}));
    // Only one sort key is kept: clicking Name replaced Code.
    QCOMPARE(operators->model()->sortKeys().size(), 1);

    // The function names sort by the function's id.
    DataGrid* rights = window->CZQXDBGridEh;
    // After sorting ascending by Name, Admin is at row 1.
    operators->setCurrentRow(1);  // Admin
    QCOMPARE(rights->model()->rowCount(), 50);
    GridUser(rights).clickTitle(QStringLiteral("FName"));
    // Descending by FName puts FId 50 first and FId 1 last: the order follows the function's id,
    // not its name's text.
    QCOMPARE(rights->model()->value(0, QStringLiteral("FId")).toInt(), 50);
    QCOMPARE(rights->model()->value(49, QStringLiteral("FId")).toInt(), 1);
    GridUser(rights).clickTitle(QStringLiteral("FName"));
    QCOMPARE(rights->model()->value(0, QStringLiteral("FId")).toInt(), 1);
    QCOMPARE(rights->cellText(0, 0), QStringLiteral("读者档案管理"));
  }
};

QTEST_MAIN(TestOperatorWindow)
#include "tst_operatorwindow.moc"
