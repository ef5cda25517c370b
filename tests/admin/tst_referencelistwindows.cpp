/*
 * Tests the reference-list editors as an operator uses them. Each test opens an editor through a
 * menu entry of a TBookMainForm, or builds a dialog directly, and then clicks its buttons or types
 * into its DataGrid through GridUser. Prompt records every message shown. init and cleanup bracket
 * each test with answer scripting, so a question gets only the answers a test queues, and
 * shownMessages drains what was shown since its last call. Modal windows are handled from
 * zero-delay timers that run inside their event loops. Every test runs once per engine.
 */
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "admin/codes/TJCDMWHForm.h"
#include "admin/reflists/TCBSWHForm.h"
#include "admin/reflists/TDZLBWHForm.h"
#include "admin/reflists/TGCSJSZForm.h"
#include "admin/reflists/TQKFLWHForm.h"
#include "common/lookup/TLookupForm.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"

using admin::ReferenceListEditor;
using platform::DataGrid;
using platform::Prompt;
using platform::PromptAnswer;
using testsupport::GridUser;

namespace {

// Returns the first value of the statement's result as an int. It is used for count(*) and also to
// read a single TSSL value.
int count(const db::Database& database, const QString& statement) {
  return db::Query(database, statement).scalar().toInt();
}

// Gives the texts the grid shows in one column, from the first row to the last.
QStringList column(DataGrid* grid, const QString& field) {
  QStringList texts;
  for (int row = 0; row < grid->model()->rowCount(); ++row)
    texts << grid->cellText(row, grid->positionOf(field));
  return texts;
}

// Gives the column titles in display position order.
QStringList captions(DataGrid* grid) {
  QStringList titles;
  for (int position = 0; position < grid->columnCount(); ++position) titles << grid->columnCaption(position);
  return titles;
}

void click(QPushButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
}

// The first line of every message shown since the last call.
QStringList shownMessages() {
  // Prompt::takeShown drains the record, so each call sees only messages shown since the previous
  // one. Only the first line of each message is kept, so "保存失败！\n记录…" compares as "保存失败！".
  QStringList texts;
  for (const platform::ShownPrompt& shown : Prompt::takeShown())
    texts << shown.text.section(QLatin1Char('\n'), 0, 0);
  return texts;
}

// The main window with the reference lists' editors registered.
struct MainWindow {
  // values is declared before form, so it is constructed first and is ready when form receives it.
  // Only three editors are registered here. periodicalClassesOpenAsADialog registers TQKFLWHForm
  // itself.
  explicit MainWindow(const db::Database& database)
      : form(values, database, shell::Edition::Standalone, QString()) {
    admin::TCBSWHForm::registerWith(form);
    admin::TDZLBWHForm::registerWith(form);
    admin::TGCSJSZForm::registerWith(form);
    form.show();
  }
  admin::ReferenceListForm* open(const QString& entry) {
    // qobject_cast gives nullptr when the entry yields no window, or a window that is not a
    // ReferenceListForm.
    return qobject_cast<admin::ReferenceListForm*>(form.windows().open(entry));
  }
  bool isOpen(const QString& entry) { return form.windows().openChild(entry) != nullptr; }
  shell::ProgramValues values;
  shell::TBookMainForm form;
};

}  // namespace

class TestReferenceListWindows : public QObject {
  Q_OBJECT

 private slots:
  // Every test starts with an empty answer script. cleanup ends the scripting afterwards.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  void editorsOpenFromTheMenu_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QStringList>("titles");
    for (const char* engine : {"sqlite", "postgres"}) {
      const QString e = QString::fromLatin1(engine);
      // Each engine gets one row per menu entry, giving the window caption, whether it opens
      // maximised and the grid titles in order.
      QTest::addRow("%s:publishers", engine) << e << "M_CBSWH"
                                             << "出版社维护" << true << QStringList{"ISBN", "出版社名称"};
      QTest::addRow("%s:readerCategories", engine)
          << e << "M_DZLBWH"
          << "读者类别维护" << true
          << QStringList{"读者类别名称",   "可借阅图书数量", "可借阅图书天数", "图书可续借次数",
                         "可借阅期刊数量", "可借阅期刊天数", "期刊可续借次数"};
      QTest::addRow("%s:holdingsLocations", engine) << e << "M_GCSJSZ"
                                                    << "馆藏位置设置" << false << QStringList{"馆藏位置"};
    }
  }
  void editorsOpenFromTheMenu() {
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(bool, maximised);
    QFETCH(QStringList, titles);
    LIBRARY_TEST_DATABASE(fixture);
    MainWindow main(fixture.database());
    admin::ReferenceListForm* window = main.open(entry);
    QVERIFY(window);
    // Opening the same entry a second time returns the window already open.
    QCOMPARE(main.open(entry), window);  // one window per entry
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->opensMaximised(), maximised);
    ReferenceListEditor* editor = window->editor();
    QCOMPARE(captions(editor->grid()), titles);
    QCOMPARE(editor->AppendBtn->text(), QStringLiteral("添加"));
    QCOMPARE(editor->AppendBtn->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    QCOMPARE(editor->DelBtn->text(), QStringLiteral("删除"));
    QCOMPARE(editor->DelBtn->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    QCOMPARE(editor->SaveBtn->text(), QStringLiteral("保存"));
    QCOMPARE(editor->SaveBtn->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(editor->CloseBtn->text(), QStringLiteral("返回"));
    QCOMPARE(editor->CloseBtn->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    QCOMPARE(editor->grid()->titleSort(), DataGrid::TitleSort::SingleColumn);
    // QTRY_VERIFY waits because the window may close only after events are processed. No prompt
    // appears because nothing was edited.
    click(editor->CloseBtn);
    QTRY_VERIFY(!main.isOpen(entry));
    QVERIFY(Prompt::takeShown().isEmpty());
  }

  // 添加, the values typed into the grid and 保存; a click on a title sorts the rows.
  void publishersTypedAndSaved_data() { testsupport::addEngineRows(); }
  void publishersTypedAndSaved() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    db::Query(database, QStringLiteral("INSERT INTO CBSLB (ISBN, Name) VALUES ('7-020', '人民文学出版社')"))
        .exec();
    MainWindow main(database);
    ReferenceListEditor* editor = main.open(QStringLiteral("M_CBSWH"))->editor();
    DataGrid* grid = editor->grid();

    // One publisher is stored, so the appended row is row 1 and becomes current.
    click(editor->AppendBtn);
    QCOMPARE(grid->currentRow(), 1);
    const GridUser user(grid);
    user.doubleClickCell(1, QStringLiteral("ISBN"));
    // typeAcross fills the ISBN cell, then the next cell to its right with the publisher name.
    user.typeAcross({QStringLiteral("7-301"), QStringLiteral("北京大学出版社")});
    click(editor->SaveBtn);
    QCOMPARE(shownMessages(), QStringList());
    QCOMPARE(
        count(database,
              QStringLiteral("SELECT count(*) FROM CBSLB WHERE ISBN = '7-301' AND Name = '北京大学出版社'")),
        1);

    // Before the click the rows read 7-020, 7-301. One click on the ISBN title reverses them.
    user.clickTitle(QStringLiteral("ISBN"));
    QCOMPARE(column(grid, QStringLiteral("ISBN")),
             QStringList({QStringLiteral("7-301"), QStringLiteral("7-020")}));
  }

  // Ctrl+F in the grid opens the find dialog over the list's captions; the row found becomes
  // current.
  void findDialogMovesTheCurrentRow_data() { testsupport::addEngineRows(); }
  void findDialogMovesTheCurrentRow() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Together with the fixture's 普通读者 the rows are 普通读者, 教师 and 学生, so finding 学生 should make row
    // 2 current.
    for (const char* name : {"教师", "学生"})
      db::Query(database, QStringLiteral("INSERT INTO ReaderType (Name) VALUES (:name)"))
          .bind(QStringLiteral(":name"), QString::fromUtf8(name))
          .exec();
    MainWindow main(database);
    DataGrid* grid = main.open(QStringLiteral("M_DZLBWH"))->editor()->grid();
    // The main window must be active so that the click and Ctrl+F reach the grid.
    QVERIFY(QTest::qWaitForWindowActive(&main.form));
    GridUser(grid).clickCell(0, QStringLiteral("Name"));

    QString offered;
    // Ctrl+F opens the lookup modally, so keyClick returns only after it closes. The zero-delay
    // timer runs inside the dialog's event loop: it records the items offered, fills in the
    // search, clicks OKBtn and then closes the dialog with CencelBtn.
    QTimer::singleShot(0, grid, [&] {
      auto* lookup = qobject_cast<common::TLookupForm*>(QApplication::activeModalWidget());
      QVERIFY(lookup);
      auto* items = lookup->findChild<QComboBox*>(QStringLiteral("xmComboBox"));
      for (int i = 0; i < items->count(); ++i) offered += items->itemText(i) + QLatin1Char(' ');
      items->setCurrentText(QStringLiteral("读者类别名称"));
      lookup->findChild<QComboBox*>(QStringLiteral("MSComboBox"))->setCurrentIndex(1);
      lookup->findChild<QLineEdit*>(QStringLiteral("NRTextEdit"))->setText(QStringLiteral("学生"));
      QTest::mouseClick(lookup->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
      QTest::mouseClick(lookup->findChild<QPushButton*>(QStringLiteral("CencelBtn")), Qt::LeftButton);
    });
    QTest::keyClick(grid->view()->viewport(), Qt::Key_F, Qt::ControlModifier);
    // Only the first two items offered are checked. The second is 可借阅图书天数, not the grid's second
    // title.
    QVERIFY(offered.startsWith(QStringLiteral("读者类别名称 可借阅图书天数 ")));
    QCOMPARE(grid->currentRow(), 2);
  }

  // A value the database or a later copy could not hold is refused while it is typed: a
  // location longer than a book's location column, a category limit beyond its column.
  void valueThatCannotBeHeldRefusedAtEntry_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("taken");
    for (const char* engine : {"sqlite", "postgres"}) {
      const QString e = QString::fromLatin1(engine);
      // Each row pairs a value one step past what its column holds with the limit value itself.
      // For example, 32768 is refused and 32767 taken, and -1 days is refused and 0 taken.
      QTest::addRow("%s:location", engine) << e << "M_GCSJSZ"
                                           << "Name" << QString(31, QLatin1Char('A'))
                                           << "馆藏位置不能超过30个字符！" << QString(30, QLatin1Char('A'));
      QTest::addRow("%s:categoryLimit", engine) << e << "M_DZLBWH"
                                                << "TSSL"
                                                << "32768"
                                                << "可借阅图书数量必须在0到32767之间！"
                                                << "32767";
      QTest::addRow("%s:negativeDays", engine) << e << "M_DZLBWH"
                                               << "QKTS"
                                               << "-1"
                                               << "可借阅期刊天数必须在0到32767之间！"
                                               << "0";
    }
  }
  void valueThatCannotBeHeldRefusedAtEntry() {
    QFETCH(QString, entry);
    QFETCH(QString, field);
    QFETCH(QString, refused);
    QFETCH(QString, message);
    QFETCH(QString, taken);
    LIBRARY_TEST_DATABASE(fixture);
    MainWindow main(fixture.database());
    admin::ReferenceListForm* window = main.open(entry);
    ReferenceListEditor* editor = window->editor();
    DataGrid* grid = editor->grid();
    click(editor->AppendBtn);
    const GridUser user(grid);
    const int column = grid->positionOf(field);
    // For locations, row 0 is the appended row. For categories it is the stored first category,
    // because the appended row is row 1.
    const QString before = grid->cellText(0, column);
    user.doubleClickCell(0, field);
    user.type(refused);
    user.pressKey(Qt::Key_Return);
    // Return with a refused value shows exactly one message and leaves the shown cell as it was.
    QCOMPARE(shownMessages(), QStringList{message});
    QCOMPARE(grid->cellText(0, column), before);
    // The caret stays in the cell with what was typed, to be put right there.
    QLineEdit* open = user.editor();
    QVERIFY(open);
    QCOMPARE(QApplication::focusWidget(), open);
    QCOMPARE(open->text(), refused);

    // End followed by Shift+Home selects the whole text, so typing replaces the refused value.
    user.pressKey(Qt::Key_End);
    user.pressKey(Qt::Key_Home, Qt::ShiftModifier);
    user.type(taken);
    user.pressKey(Qt::Key_Return);
    QCOMPARE(grid->cellText(0, column), taken);
    QCOMPARE(shownMessages(), QStringList());
    click(editor->SaveBtn);
    QCOMPARE(shownMessages(), QStringList());
  }

  // Tab from the last cell of the last row does not start over in the first row, where the next
  // letter typed would replace "普通读者".
  void tabPastTheLastCellEditsNoOtherRow_data() { testsupport::addEngineRows(); }
  void tabPastTheLastCellEditsNoOtherRow() {
    LIBRARY_TEST_DATABASE(fixture);
    MainWindow main(fixture.database());
    ReferenceListEditor* editor = main.open(QStringLiteral("M_DZLBWH"))->editor();
    DataGrid* grid = editor->grid();
    const auto rowShown = [grid](int row) {
      QStringList texts;
      for (int position = 0; position < grid->columnCount(); ++position)
        texts << grid->cellText(row, position);
      return texts;
    };
    const QStringList first = rowShown(0);
    click(editor->AppendBtn);
    // The appended row is the last one. added > 0 makes sure row 0 is a different, stored row.
    const int added = grid->model()->rowCount() - 1;
    QVERIFY(added > 0);
    const GridUser user(grid);
    // Opens an editor in the last column of the appended row, so the Tab below leaves the last
    // cell of the last row.
    user.doubleClickCell(added, grid->column(grid->columnCount() - 1).field);
    user.type(QStringLiteral("9"));
    user.pressKey(Qt::Key_Tab);
    user.type(QStringLiteral("Z"));
    user.pressKey(Qt::Key_Return);
    // Row 0 must be unchanged, so the Z typed after Tab went into no cell of it.
    QCOMPARE(rowShown(0), first);
    QCOMPARE(rowShown(added).last(), QStringLiteral("9"));
  }

  // Closing with pending rows asks; when Yes then fails to save, the window stays with its
  // rows; No closes it without writing.
  // One category edited here and changed elsewhere, another edited here only: 保存 fails naming
  // the first, shows it as stored, and the next 保存 writes the other edit.
  void categoryChangedElsewhereKeepsTheOtherEdit_data() { testsupport::addEngineRows(); }
  void categoryChangedElsewhereKeepsTheOtherEdit() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    db::Query(database, QStringLiteral("INSERT INTO ReaderType (ID, Name, TSSL) VALUES (2, '教师', 5)"))
        .exec();
    MainWindow main(database);
    ReferenceListEditor* editor = main.open(QStringLiteral("M_DZLBWH"))->editor();
    const GridUser user(editor->grid());
    QCOMPARE(column(editor->grid(), QStringLiteral("Name")), (QStringList{"普通读者", "教师"}));
    user.doubleClickCell(0, QStringLiteral("TSSL"));
    user.typeAcross({QStringLiteral("4")});
    user.doubleClickCell(1, QStringLiteral("TSSL"));
    user.typeAcross({QStringLiteral("6")});
    // A second connection changes 教师 from 5 to 9, so the value this editor read is stale.
    db::Query(fixture.openAnother(), QStringLiteral("UPDATE ReaderType SET TSSL = 9 WHERE Name = '教师'"))
        .exec();

    // The save shows one message naming 教师. The grid rereads 教师 as 9 while row 0 keeps its pending
    // 4. ID 1 still reading 3 shows that nothing was written.
    click(editor->SaveBtn);
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text,
             QStringLiteral("保存失败！\n记录“教师”已被其他工作站修改或删除，已重新读取。"));
    QCOMPARE(column(editor->grid(), QStringLiteral("TSSL")), (QStringList{"4", "9"}));
    QCOMPARE(count(database, QStringLiteral("SELECT TSSL FROM ReaderType WHERE ID = 1")), 3);

    // The second save writes the 4. 教师 keeps 9, and the 6 typed here is gone.
    click(editor->SaveBtn);
    QCOMPARE(shownMessages(), QStringList());
    QCOMPARE(count(database, QStringLiteral("SELECT TSSL FROM ReaderType WHERE ID = 1")), 4);
    QCOMPARE(count(database, QStringLiteral("SELECT TSSL FROM ReaderType WHERE Name = '教师'")), 9);
  }

  // The basic codes likewise: the value changed elsewhere shows as stored, named by its number,
  // and the next 保存 writes the other value's edit.
  void basicCodeChangedElsewhereKeepsTheOtherEdit_data() { testsupport::addEngineRows(); }
  void basicCodeChangedElsewhereKeepsTheOtherEdit() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    admin::TJCDMWHForm dialog(database);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    DataGrid* values = dialog.dmdzbDBGridEh;
    // The grid lists the values in stored order, starting with 16开 and 32开.
    QCOMPARE(column(values, QStringLiteral("Name")).mid(0, 2), (QStringList{"16开", "32开"}));
    const GridUser user(values);
    user.doubleClickCell(0, QStringLiteral("Name"));
    user.typeAcross({QStringLiteral("十六开")});
    user.doubleClickCell(1, QStringLiteral("Name"));
    user.typeAcross({QStringLiteral("三十二开")});
    // Changes, on another connection, the value with CODE 2, which is the 32开 edited here as 三十二开.
    db::Query(fixture.openAnother(),
              QStringLiteral("UPDATE DMDZB SET Name = '小32开' WHERE DMFL = 0 AND CODE = 2"))
        .exec();

    click(dialog.SaveBtn);
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    // The failed record is named by its number, 2, rather than by its name.
    QCOMPARE(shown.first().text, QStringLiteral("保存失败！\n记录“2”已被其他工作站修改或删除，已重新读取。"));
    QCOMPARE(column(values, QStringLiteral("Name")).mid(0, 2), (QStringList{"十六开", "小32开"}));

    click(dialog.SaveBtn);
    QCOMPARE(shownMessages(), QStringList());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM DMDZB WHERE Name IN ('十六开', '小32开')")),
             2);
    // Queued as the test's last step, so any question asked after this point is answered No.
    Prompt::scriptAnswers({PromptAnswer::No});
  }

  void closingAfterAFailedSaveKeepsTheWindow_data() { testsupport::addEngineRows(); }
  void closingAfterAFailedSaveKeepsTheWindow() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    MainWindow main(database);
    ReferenceListEditor* editor = main.open(QStringLiteral("M_DZLBWH"))->editor();
    // Appends row 1 after the fixture's category, then types 教师 into Name and 5 into the cell to
    // its right.
    click(editor->AppendBtn);
    const GridUser user(editor->grid());
    user.doubleClickCell(1, QStringLiteral("Name"));
    user.typeAcross({QStringLiteral("教师"), QStringLiteral("5")});
    // The save is bound to fail: the table is gone meanwhile.
    database.execute(QStringLiteral("ALTER TABLE ReaderType RENAME TO ReaderTypeGone"));

    // Yes to the save question leads to a failing save. The two messages come in that order, and
    // the window stays open holding the typed row.
    Prompt::scriptAnswers({PromptAnswer::Yes});
    click(editor->CloseBtn);
    QCOMPARE(shownMessages(),
             QStringList({QStringLiteral("数据已经修改，需要保存吗？"), QStringLiteral("保存失败！")}));
    QVERIFY(main.isOpen(QStringLiteral("M_DZLBWH")));
    QCOMPARE(column(editor->grid(), QStringLiteral("Name")).last(), QStringLiteral("教师"));

    // No closes the window without writing. The renamed table holds only the fixture's one row.
    Prompt::scriptAnswers({PromptAnswer::No});
    click(editor->CloseBtn);
    QTRY_VERIFY(!main.isOpen(QStringLiteral("M_DZLBWH")));
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM ReaderTypeGone")), 1);
  }

  // The menu entry shows the dialog modally, over the classes in code order, and frees it
  // when it closes.
  void periodicalClassesOpenAsADialog_data() { testsupport::addEngineRows(); }
  void periodicalClassesOpenAsADialog() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    db::Query(database,
              QStringLiteral("INSERT INTO BookType (Code, Name) VALUES ('02', '文学'), ('01', '科技')"))
        .exec();
    MainWindow main(database);
    // Only this test registers the periodical-class dialog with the main window.
    admin::TQKFLWHForm::registerWith(main.form);
    QPointer<admin::TQKFLWHForm> shown;
    QStringList codes;
    // The entry shows the dialog modally, so open returns only after it closes. The timer reads
    // the codes and clicks CloseBtn from inside the dialog's loop.
    QTimer::singleShot(0, &main.form, [&] {
      shown = qobject_cast<admin::TQKFLWHForm*>(QApplication::activeModalWidget());
      QVERIFY(shown);
      codes = column(shown->dmdzbDBGridEh, QStringLiteral("Code"));
      click(shown->editor()->CloseBtn);
    });
    // Opening the entry returns nullptr. The QPointer turning null afterwards shows that the
    // dialog was deleted when it closed.
    QCOMPARE(main.form.windows().open(QStringLiteral("m_qkflwh")), nullptr);
    QCOMPARE(codes, QStringList({QStringLiteral("01"), QStringLiteral("02")}));
    QVERIFY(shown.isNull());
    QCOMPARE(shownMessages(), QStringList());
  }

  // 增加 by keys, a name typed and Enter: the name goes into the name column and the code the
  // dialog proposed stays. Enter again, outside any cell, adds nothing.
  void appendedRowIsTypedFromItsName_data() {
    QTest::addColumn<bool>("classes");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:periodical classes", engine) << true;
      QTest::addRow("%s:basic codes", engine) << false;
    }
  }
  void appendedRowIsTypedFromItsName() {
    QFETCH(bool, classes);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // unique_ptr owns whichever dialog the data row picks. grid points into that dialog, so it
    // stays valid only while the dialog lives.
    std::unique_ptr<QDialog> dialog;
    DataGrid* grid = nullptr;
    if (classes) {
      auto* shown = new admin::TQKFLWHForm(database);
      grid = shown->dmdzbDBGridEh;
      dialog.reset(shown);
    } else {
      auto* shown = new admin::TJCDMWHForm(database);
      grid = shown->dmdzbDBGridEh;
      dialog.reset(shown);
    }
    dialog->show();
    // Both calls are needed so that the keys sent below reach the focused widget inside the
    // dialog.
    QApplication::setActiveWindow(dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    const int before = grid->model()->rowCount();
    // Falls back to the dialog itself when no widget has focus.
    const auto focused = [&]() -> QWidget* {
      return QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get();
    };

    // Ctrl+A adds one row and makes it current. Column 0 must already hold a proposed code.
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(grid->model()->rowCount(), before + 1);
    const int added = grid->currentRow();
    const QString code = grid->cellText(added, 0);
    QVERIFY(!code.isEmpty());
    testsupport::typeText(focused(), QStringLiteral("文学"));
    QTest::keyClick(focused(), Qt::Key_Return);
    // QTRY_COMPARE waits for the typed name to land in the Name column. The proposed code in
    // column 0 must be unchanged.
    QTRY_COMPARE(grid->cellText(added, grid->positionOf(QStringLiteral("Name"))), QStringLiteral("文学"));
    QCOMPARE(grid->cellText(added, 0), code);

    // Return and Enter pressed again, with no cell open, must add no row and show no message.
    QTest::keyClick(focused(), Qt::Key_Return);
    QTest::keyClick(focused(), Qt::Key_Enter);
    QCOMPARE(grid->model()->rowCount(), before + 1);
    QCOMPARE(shownMessages(), QStringList());
    // No answers a save question, if one is asked, so closing writes nothing.
    Prompt::scriptAnswers({PromptAnswer::No});
    dialog->close();
  }

  // 增加 three times gives 01, 02, 03; after deleting 02, 增加 proposes 03 again and 保存 fails
  // on the duplicate, writing nothing. The grid takes input only while it holds rows.
  void periodicalClassesRepeatedCodeFailsTheSave_data() { testsupport::addEngineRows(); }
  void periodicalClassesRepeatedCodeFailsTheSave() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    admin::TQKFLWHForm dialog(database);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("期刊分类维护"));
    QVERIFY(dialog.isModal());
    ReferenceListEditor* editor = dialog.editor();
    DataGrid* grid = dialog.dmdzbDBGridEh;
    QCOMPARE(captions(grid), QStringList({QStringLiteral("分类编号"), QStringLiteral("分类名称")}));
    QCOMPARE(editor->AppendBtn->text(), QStringLiteral("增加"));
    QCOMPARE(grid->titleSort(), DataGrid::TitleSort::None);
    // With no rows the grid takes no input.
    QVERIFY(grid->isReadOnly());

    for (int i = 0; i < 3; ++i) click(editor->AppendBtn);
    QVERIFY(!grid->isReadOnly());
    QCOMPARE(column(grid, QStringLiteral("Code")),
             QStringList({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}));
    QCOMPARE(column(grid, QStringLiteral("Name")), QStringList(3, QStringLiteral("NoName")));
    const GridUser user(grid);
    // Row 1 holds 02. Deleting it leaves two rows, so the next append proposes 03 again.
    user.clickCell(1, QStringLiteral("Code"));
    click(editor->DelBtn);
    click(editor->AppendBtn);
    QCOMPARE(column(grid, QStringLiteral("Code")),
             QStringList({QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("03")}));

    click(editor->SaveBtn);
    // Nothing is written and all three rows stay in the grid.
    QCOMPARE(shownMessages(), QStringList{QStringLiteral("保存失败！")});
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM BookType")), 0);
    QCOMPARE(grid->model()->rowCount(), 3);

    // Yes to the question and a failed save keep the dialog open with its rows.
    Prompt::scriptAnswers({PromptAnswer::Yes});
    click(editor->CloseBtn);
    QCOMPARE(shownMessages(),
             QStringList({QStringLiteral("数据已经修改，需要保存吗？"), QStringLiteral("保存失败！")}));
    QVERIFY(dialog.isVisible());

    // The operator corrects the code in the grid; 保存 then writes the three classes.
    user.doubleClickCell(2, QStringLiteral("Code"));
    user.pressKey(Qt::Key_Backspace);
    user.pressKey(Qt::Key_Backspace);
    user.type(QStringLiteral("04"));
    user.pressKey(Qt::Key_Return);
    click(editor->SaveBtn);
    QCOMPARE(shownMessages(), QStringList());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM BookType")), 3);

    // Deleting all three rows makes the grid read-only again.
    for (int i = 0; i < 3; ++i) click(editor->DelBtn);
    QVERIFY(grid->isReadOnly());
    click(editor->DelBtn);  // on an empty list: nothing
    Prompt::scriptAnswers({PromptAnswer::No});
    // No closes the dialog without writing the deletions, so the table still holds three classes.
    click(editor->CloseBtn);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM BookType")), 3);
  }
};

QTEST_MAIN(TestReferenceListWindows)
#include "tst_referencelistwindows.moc"
