/*
 * Checks the common statistics window, StatisticsForm, through a window kind built over the
 * BookCase table. locationList gives the kind the footers of the statistics lists, and each test
 * adjusts it: different toolbars and date boxes, a row number column, a detail list with its field
 * panel, or a slow reader that honours the progress callback. The tests cover toolbar buttons and
 * shortcut keys, printed period text and bad-date prompts, footers, row colours, sorting and
 * read-only cells, detail rows following the current main row, layout in a 1024 x 768 main window,
 * the find and column settings dialogs, stopping a count, and the export file name. init fixes
 * today at kToday and scripts empty prompt answers; cleanup undoes both and drops any report
 * window handler.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include "common/lookup/TLookupForm.h"
#include "platform/Clock.h"
#include "platform/SheetXlsxReader.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridPresentationModel.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/report/ReportWindows.h"
#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/windows/StatisticsForm.h"
#include "support/FileDialogUser.h"
#include "support/GridUser.h"
#include "support/StopClicker.h"
#include "support/TestDatabase.h"

using platform::Prompt;
using statistics::StatisticsCommand;
using statistics::StatisticsForm;
using statistics::StatisticsFormKind;
using statistics::StatisticsWindowLook;

namespace {

// Period windows open on 2024-05-01 to 2024-05-31 and day windows on 2024-06-05, as the expected
// texts below show.
const QDate kToday(2024, 6, 5);

// Three holdings locations; a location's "amount" is ten times its id.
void addLocations(const db::Database& database) {
  // Inserted in this order, so the tests rely on ids 1, 2 and 3 for 一楼, 二楼 and 三楼, giving amounts
  // 10, 20 and 30.
  for (const char* name : {"一楼", "二楼", "三楼"})
    db::Query(database, QStringLiteral("INSERT INTO BookCase (Name) VALUES (?)"))
        .add(QString::fromUtf8(name))
        .exec();
}

// Ignores the query's dates. It returns RowSet::read's result, so a read stopped through progress
// reports false to the window.
bool readLocations(const db::Database& connection, const statistics::StatisticsQuery&,
                   statistics::RowSet& rows, const statistics::RowSet::Progress& progress) {
  db::Query query(connection, QStringLiteral("SELECT ID, Name, ID * 10 AS amount FROM BookCase ORDER BY ID"));
  query.exec();
  return statistics::RowSet::read(query, rows, progress);
}

// A column with no footer unless one is given.
platform::GridColumn column(const char* field, const char* title,
                            platform::ColumnFooter footer = platform::ColumnFooter()) {
  platform::GridColumn shown;
  shown.field = QString::fromUtf8(field);
  shown.title = QString::fromUtf8(title);
  shown.footer = footer;
  return shown;
}

// A list of the locations with the footers of the statistics lists.
StatisticsFormKind locationList(QList<StatisticsCommand> commands, StatisticsWindowLook::Dates dates) {
  StatisticsFormKind kind;
  kind.look.caption = QStringLiteral("馆藏地统计");
  kind.look.commands = std::move(commands);
  kind.look.dates = dates;
  kind.look.dayLabel = QStringLiteral("到期的图书");
  kind.look.exportName = QStringLiteral("馆藏地统计");
  kind.list = {QStringLiteral("TSZHTJDBGridEh"),
               {column("Name", "馆藏地", platform::ColumnFooter::fixedText(QStringLiteral("合        计"))),
                column("amount", "数量", platform::ColumnFooter::sum())},
               1,
               true};
  kind.readMain = readLocations;
  return kind;
}

// Texts of the buttons that carry an action, in findChildren order, which the comparisons take as
// toolbar order.
QStringList buttonTexts(QWidget* window) {
  QStringList texts;
  for (auto* button : window->findChildren<QToolButton*>())
    if (button->defaultAction()) texts.append(button->defaultAction()->text());
  return texts;
}

void clickCommand(QWidget* window, QAction* command) {
  for (auto* button : window->findChildren<QToolButton*>())
    if (button->defaultAction() == command) return QTest::mouseClick(button, Qt::LeftButton);
  QFAIL("the command has no button");
}

// Texts in the grid's current row order, so after sorting they follow the sorted rows.
QStringList columnTexts(const platform::DataGrid* grid, int position) {
  QStringList texts;
  for (int row = 0; row < grid->model()->rowCount(); ++row) texts.append(grid->cellText(row, position));
  return texts;
}

// Ctrl+A selects the whole text first, so the typed text replaces it instead of being appended.
void retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
}

}  // namespace

class TestStatisticsFrame : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    Prompt::scriptAnswers({});
    platform::setWorkstationTodayForTesting(kToday);
  }
  void cleanup() {
    Prompt::stopScripting();
    platform::setWorkstationTodayForTesting(QDate());
    report::setReportWindowHandlerForTesting({});
  }

  // Each window has the toolbar its description gives, and only the keys it names: the keys of
  // a button the window lacks, or of one without keys, do nothing.
  void toolbarPerWindow_data() {
    // Index into the toolbars list built in the test, from 0 to 3.
    QTest::addColumn<int>("commands");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("dateBoxes");
    QTest::addColumn<bool>("ctrlPPrints");
    QTest::addColumn<bool>("ctrlQCloses");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:period window", engine)
          << 0 << QStringList{"查询", "打印", "设计", "返回"} << true << true << true;
      QTest::addRow("%s:ranking", engine) << 1 << QStringList{"返回"} << false << false << true;
      QTest::addRow("%s:holdings", engine)
          << 2 << QStringList{"打印", "设计", "返回"} << false << false << false;
      QTest::addRow("%s:workload", engine)
          << 3 << QStringList{"查询", "返回", "导出"} << true << false << true;
    }
  }
  void toolbarPerWindow() {
    QFETCH(int, commands);
    QFETCH(QStringList, buttons);
    QFETCH(bool, dateBoxes);
    QFETCH(bool, ctrlPPrints);
    QFETCH(bool, ctrlQCloses);
    LIBRARY_TEST_DATABASE(fixture);
    // Must stay in the order of the commands values in the data rows: 0 period, 1 ranking, 2
    // holdings, 3 workload.
    const QList<QList<StatisticsCommand>> toolbars{statistics::queryPrintDesignClose(),
                                                   statistics::closeOnly(), statistics::printDesignClose(),
                                                   statistics::queryCloseExport()};
    shell::ProgramValues values;
    values.database = fixture.database();
    // QPointer turns null once the window is destroyed, which is how a Ctrl+Q close is seen. The
    // final delete then does nothing.
    QPointer<StatisticsForm> window = new StatisticsForm(
        values, locationList(toolbars[commands], dateBoxes ? StatisticsWindowLook::Dates::Period
                                                           : StatisticsWindowLook::Dates::None));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(buttonTexts(window), buttons);
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("minDateEdit")) != nullptr, dateBoxes);
    int triggered = 0;
    // Counts any of the window's actions being triggered, so a Ctrl+P that fires some other action
    // also fails the check.
    for (QAction* action : window->actions())
      connect(action, &QAction::triggered, window, [&triggered] { ++triggered; });
    // An empty handler, so printing shows no preview that would block the test.
    report::setReportWindowHandlerForTesting([](QDialog&) {});
    // Sent to the list's view, so the shortcut must work while focus is inside the window's child.
    QTest::keyClick(window->list()->view(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(triggered, ctrlPPrints ? 1 : 0);
    // Drops prompts from the Ctrl+P attempt; the database here has no BookCase rows.
    Prompt::takeShown();
    QTest::keyClick(window->list()->view(), Qt::Key_Q, Qt::ControlModifier);
    if (ctrlQCloses) QTRY_VERIFY(!window);
    // Windows that should stay open get a short wait, then must still exist.
    QTest::qWait(10);
    QCOMPARE(window.isNull(), ctrlQCloses);
    delete window;
  }

  // The printed period names the location only where the window says so; a window counting up
  // to one day prints that day with its label, and says "日期格式错误" for a box without a
  // date on 查询 and on 打印 alike.
  void printedPeriodText_data() {
    QTest::addColumn<int>("dates");
    QTest::addColumn<QString>("printed");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:period", engine)
          << int(StatisticsWindowLook::Dates::Period) << QStringLiteral("2024年05月01日 至 2024年05月31日");
      QTest::addRow("%s:day", engine)
          << int(StatisticsWindowLook::Dates::Day) << QStringLiteral("2024年06月05日到期的图书");
      QTest::addRow("%s:none", engine) << int(StatisticsWindowLook::Dates::None) << QString();
    }
  }
  void printedPeriodText() {
    QFETCH(int, dates);
    QFETCH(QString, printed);
    LIBRARY_TEST_DATABASE(fixture);
    shell::ProgramValues values;
    values.database = fixture.database();
    StatisticsForm window(
        values, locationList(statistics::queryPrintDesignClose(), StatisticsWindowLook::Dates(dates)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.printedPeriodText(), printed);
    // Only the day window goes on to check the day box, its label and the bad-date prompt.
    if (dates != int(StatisticsWindowLook::Dates::Day)) return;

    auto* day = window.findChild<QLineEdit*>(QStringLiteral("minDateEdit"));
    // The day box starts on kToday, in ISO form.
    QCOMPARE(day->text(), QStringLiteral("2024-06-05"));
    bool labelled = false;
    for (const QLabel* label : window.findChildren<QLabel*>())
      labelled |= label->text() == QStringLiteral("到期的图书");
    QVERIFY(labelled);
    // Any preview here fails the test, because a bad date must stop printing.
    report::setReportWindowHandlerForTesting([](QDialog&) { QFAIL("nothing prints with a bad date"); });
    // Month 13 makes the text no valid date.
    retype(day, QStringLiteral("2024/13/01"));
    // Ctrl+R and Ctrl+P each must show exactly one prompt; takeShown empties the list between the
    // two keys.
    for (const Qt::Key key : {Qt::Key_R, Qt::Key_P}) {
      QTest::keyClick(day, key, Qt::ControlModifier);
      const QList<platform::ShownPrompt> shown = Prompt::takeShown();
      QCOMPARE(shown.size(), 1);
      QCOMPARE(shown.first().text, QStringLiteral("日期格式错误"));
    }
    // The failed attempts leave the printed text as it was before.
    QCOMPARE(window.printedPeriodText(), printed);
  }

  // The list is read only, with the footers its columns name over all rows, cream and white
  // rows in turn, and its title sorting; a row number column counts the rows as shown.
  void listWithFootersAndRowNumbers_data() { testsupport::addEngineRows(); }
  void listWithFootersAndRowNumbers() {
    LIBRARY_TEST_DATABASE(fixture);
    addLocations(fixture.database());
    StatisticsFormKind kind = locationList(statistics::closeOnly(), StatisticsWindowLook::Dates::None);
    kind.rowNumberField = QStringLiteral("XH");
    // Prepending puts the row number column at position 0 and Name at 1, which is why the colour
    // checks read column 1.
    kind.list.columns.prepend(column("XH", "序号"));
    shell::ProgramValues values;
    values.database = fixture.database();
    StatisticsForm window(values, kind);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    platform::DataGrid* grid = window.list();
    QCOMPARE(grid->footerText(grid->positionOf(QStringLiteral("Name"))), QStringLiteral("合        计"));
    // The sum footer covers all rows: 10 + 20 + 30 = 60.
    QCOMPARE(grid->footerValue(grid->positionOf(QStringLiteral("amount"))).toLongLong(), 60);
    const QColor cream(255, 251, 240);
    // The first row is white and the second cream, so row colours alternate starting with white.
    QCOMPARE(grid->presentation()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    QCOMPARE(grid->presentation()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), cream);

    testsupport::GridUser user(grid);
    user.clickTitle(QStringLiteral("amount"));  // first click: descending
    QCOMPARE(columnTexts(grid, grid->positionOf(QStringLiteral("Name"))),
             (QStringList{"三楼", "二楼", "一楼"}));
    // After the sort the numbers still read 1, 2, 3 down the list, so they count the rows as
    // shown, not by id.
    QCOMPARE(columnTexts(grid, 0), (QStringList{"1", "2", "3"}));
    // Typing into the list changes nothing.
    user.doubleClickCell(0, QStringLiteral("Name"));
    QVERIFY(!user.editor());
  }

  // The detail follows the main list's current row: its list and the field panel show the
  // rows read for the row clicked.
  void detailFollowsTheMainRow_data() { testsupport::addEngineRows(); }
  void detailFollowsTheMainRow() {
    LIBRARY_TEST_DATABASE(fixture);
    addLocations(fixture.database());
    StatisticsFormKind kind =
        locationList(statistics::queryPrintDesignClose(), StatisticsWindowLook::Dates::Day);
    // The key passed to readDetail is the current main row's ID value.
    kind.keyField = QStringLiteral("ID");
    kind.detail = statistics::StatisticsDetailLook{
        QStringLiteral("明细"),
        {{QStringLiteral("名称"), QStringLiteral("caseName")}},
        statistics::StatisticsListLook{QStringLiteral("ZJTSDBGridEh"),
                                       {column("caseName", "馆藏地"), column("twice", "二倍")},
                                       0,
                                       false},
        {{QStringLiteral("二倍"), QStringLiteral("twice")}}};
    // In a day window the query's period starts on the day shown, kToday. The detail holds every
    // location up to the key, newest first. For example, key 3 gives 三楼, 二楼, 一楼, with twice 6, 4,
    // 2.
    kind.readDetail = [](const db::Database& connection, const statistics::StatisticsQuery& query,
                         const QVariant& key, statistics::RowSet& rows) {
      QCOMPARE(query.period.start, kToday);
      db::Query detail(connection, QStringLiteral("SELECT Name AS caseName, ID * 2 AS twice FROM BookCase "
                                                  "WHERE ID <= :id ORDER BY ID DESC"));
      detail.bind(QStringLiteral(":id"), key).exec();
      statistics::RowSet::read(detail, rows);
    };
    shell::ProgramValues values;
    values.database = fixture.database();
    StatisticsForm window(values, kind);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first main row, ID 1, is current on opening, so the detail holds only 一楼.
    QCOMPARE(window.detailRows().rowCount(), 1);
    QCOMPARE(window.panelField(QStringLiteral("caseName"))->text(), QStringLiteral("一楼"));

    // Row 2 is ID 3, so three detail rows are read, and the panel shows the first of them, 三楼.
    testsupport::GridUser(window.list()).clickCell(2, QStringLiteral("Name"));
    QCOMPARE(window.detailRows().rowCount(), 3);
    QCOMPARE(window.panelField(QStringLiteral("caseName"))->text(), QStringLiteral("三楼"));
    // The panel follows the detail list's current row: row 1 is 二楼, with twice 2 × 2 = 4.
    testsupport::GridUser(window.detailList()).clickCell(1, QStringLiteral("caseName"));
    QCOMPARE(window.panelField(QStringLiteral("caseName"))->text(), QStringLiteral("二楼"));
    QCOMPARE(window.panelField(QStringLiteral("twice"))->text(), QStringLiteral("4"));
    QVERIFY(window.panelField(QStringLiteral("twice"))->isReadOnly());
  }

  // A main list with a detail list and its panel fits a main window of 1024 x 768.
  void detailFitsASmallScreen_data() { testsupport::addEngineRows(); }
  void detailFitsASmallScreen() {
    LIBRARY_TEST_DATABASE(fixture);
    shell::ProgramValues values;
    shell::TBookMainForm main(values, fixture.database(), shell::Edition::Standalone, QString());
    // Replaces the entry with a location list whose panel has four fields in one group and seven
    // in the other, to test layout.
    main.windows().registerChild(QStringLiteral("M_YQWHTSTJ"), [](const shell::ProgramValues& opened) {
      StatisticsFormKind kind =
          locationList(statistics::queryPrintDesignClose(), StatisticsWindowLook::Dates::Day);
      QList<statistics::PanelField> reader;
      for (const char* label :
           {"读者姓名", "性别", "出生日期", "办公电话", "移动电话", "电子邮箱", "工作单位"})
        reader.append({QString::fromUtf8(label), QString::fromUtf8(label)});
      kind.detail = statistics::StatisticsDetailLook{
          QStringLiteral("逾期借阅图书明细"),
          {{QStringLiteral("图书条码"), QStringLiteral("a")},
           {QStringLiteral("图书编号"), QStringLiteral("b")},
           {QStringLiteral("图书名称"), QStringLiteral("c")},
           {QStringLiteral("出 版 社"), QStringLiteral("d")}},
          statistics::StatisticsListLook{
              QStringLiteral("ZJTSDBGridEh"), {column("Name", "馆藏地")}, 0, false},
          reader};
      kind.keyField = QStringLiteral("ID");
      // Reads no detail rows; only the layout is checked.
      kind.readDetail = [](const db::Database&, const statistics::StatisticsQuery&, const QVariant&,
                           statistics::RowSet&) {};
      return new StatisticsForm(opened, kind);
    });
    main.loadStartValues();
    main.showNormal();
    // The size is set before the window is exposed, so the child window opens inside a 1024 x 768
    // main window.
    main.resize(1024, 768);
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.runEntry(QStringLiteral("M_YQWHTSTJ"));
    auto* window = qobject_cast<StatisticsForm*>(main.windows().openChild(QStringLiteral("M_YQWHTSTJ")));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->width() >= window->minimumSizeHint().width());
    QVERIFY(window->height() >= window->minimumSizeHint().height());
    const QRect shown = window->rect();
    // The first field of the first group and the last field of the second must lie inside the
    // window.
    for (const QString& field : {QStringLiteral("a"), QStringLiteral("工作单位")}) {
      QLineEdit* box = window->panelField(field);
      QVERIFY2(shown.contains(QRect(box->mapTo(window, QPoint()), box->size())), qPrintable(field));
    }
    // The detail list must keep some height after the panel is laid out.
    QVERIFY(window->detailList()->height() > 60);
  }

  // 查找 finds a row of the main list by its titles; on an empty list it opens nothing. 设置
  // opens the column settings of the main list.
  void findAndColumnSettings_data() { testsupport::addEngineRows(); }
  void findAndColumnSettings() {
    LIBRARY_TEST_DATABASE(fixture);
    StatisticsFormKind kind = locationList({statistics::queryCommand(), statistics::columnsCommand(),
                                            statistics::findCommand(), statistics::closeCommand()},
                                           StatisticsWindowLook::Dates::None);
    shell::ProgramValues values;
    values.database = fixture.database();
    // No locations have been added yet, so this window's list is empty.
    StatisticsForm empty(values, kind);
    empty.show();
    QVERIFY(QTest::qWaitForWindowExposed(&empty));
    bool opened = false;
    // A zero timer runs on the next event loop pass. A modal dialog opened by Find would run that
    // pass itself; without one, the timer fires during the wait below and finds no dialog.
    QTimer::singleShot(0, &empty, [&] {
      if (QWidget* dialog = QApplication::activeModalWidget()) {
        opened = true;
        dialog->close();
      }
    });
    clickCommand(&empty, empty.command(StatisticsCommand::Role::Find));
    QTest::qWait(20);
    QVERIFY(!opened);

    addLocations(fixture.database());
    StatisticsForm window(values, kind);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QString offered;
    // Chooses the 馆藏地 title, the second mode and the text 三, presses OKBtn, then CencelBtn, so the
    // modal lookup closes and clickCommand returns.
    QTimer::singleShot(0, &window, [&] {
      auto* lookup = qobject_cast<common::TLookupForm*>(QApplication::activeModalWidget());
      QVERIFY(lookup);
      auto* items = lookup->findChild<QComboBox*>(QStringLiteral("xmComboBox"));
      for (int i = 0; i < items->count(); ++i) offered += items->itemText(i) + QLatin1Char(' ');
      items->setCurrentText(QStringLiteral("馆藏地"));
      lookup->findChild<QComboBox*>(QStringLiteral("MSComboBox"))->setCurrentIndex(1);
      lookup->findChild<QLineEdit*>(QStringLiteral("NRTextEdit"))->setText(QStringLiteral("三"));
      QTest::mouseClick(lookup->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
      QTest::mouseClick(lookup->findChild<QPushButton*>(QStringLiteral("CencelBtn")), Qt::LeftButton);
    });
    clickCommand(&window, window.command(StatisticsCommand::Role::Find));
    // The trailing space makes the match a whole title among the offered items.
    QVERIFY(offered.contains(QStringLiteral("馆藏地 ")));
    // Row 2 is 三楼, the only location whose name holds 三.
    QCOMPARE(window.list()->currentRow(), 2);

    QString settings;
    QTimer::singleShot(0, &window, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      QVERIFY(dialog);
      settings = QString::fromLatin1(dialog->metaObject()->className());
      dialog->close();
    });
    clickCommand(&window, window.command(StatisticsCommand::Role::Columns));
    // 设置 must open this dialog class.
    QCOMPARE(settings, QStringLiteral("archivetools::TDALISTShowSZForm"));
  }

  // A long count shows that the window is counting; 停止 leaves the list empty, without a
  // message, and the printed period stays that of the rows counted in full.
  void stopWhileCounting_data() { testsupport::addEngineRows(); }
  void stopWhileCounting() {
    LIBRARY_TEST_DATABASE(fixture);
    addLocations(fixture.database());
    // The reader keeps calling progress(0) every 5 ms while slow is true, and returns false once
    // progress does. It reads normally while slow is false, as when the window first opens.
    bool slow = false;
    StatisticsFormKind kind =
        locationList(statistics::queryPrintDesignClose(), StatisticsWindowLook::Dates::Period);
    kind.readMain = [&slow](const db::Database& connection, const statistics::StatisticsQuery& query,
                            statistics::RowSet& rows, const statistics::RowSet::Progress& progress) {
      while (slow)
        if (!progress(0))
          return false;
        else
          QThread::msleep(5);
      return readLocations(connection, query, rows, progress);
    };
    shell::ProgramValues values;
    values.database = fixture.database();
    StatisticsForm window(values, kind);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.rows().rowCount(), 3);

    slow = true;
    const StopClicker stop(&window);
    // A new end date, so a count that finished would change the printed period; the stop must
    // leave it at 2024-05-31.
    retype(window.findChild<QLineEdit*>(QStringLiteral("MaxDateEdit")), QStringLiteral("2024-05-20"));
    clickCommand(&window, window.refreshCommand());
    QVERIFY(stop.clicked());
    QVERIFY(stop.shownText().startsWith(QStringLiteral("正在统计")));
    // The stopped count leaves no rows and shows no prompt.
    QCOMPARE(window.rows().rowCount(), 0);
    QCOMPARE(Prompt::takeShown().size(), 0);
    QCOMPARE(window.printedPeriodText(), QStringLiteral("2024年05月01日 至 2024年05月31日"));
  }

  // 导出 proposes the name with the period of the rows shown and writes them.
  void exportNamesThePeriodOfTheRows_data() { testsupport::addEngineRows(); }
  void exportNamesThePeriodOfTheRows() {
    LIBRARY_TEST_DATABASE(fixture);
    addLocations(fixture.database());
    shell::ProgramValues values;
    values.database = fixture.database();
    StatisticsForm window(values,
                          locationList(statistics::queryCloseExport(), StatisticsWindowLook::Dates::Period));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // No query runs after this edit, so the rows shown still cover May 1 to 31, and the proposed
    // name uses that period, not the box's date.
    retype(window.findChild<QLineEdit*>(QStringLiteral("MaxDateEdit")), QStringLiteral("2024-05-20"));
    QTemporaryDir folder;
    QString proposed;
    // The dialog callback reads the proposed name before the file name work is chosen.
    testsupport::chooseFileLater(this, folder.path(), QStringLiteral("work"), [&](QFileDialog* dialog) {
      proposed = testsupport::fileNameBoxText(dialog);
    });
    clickCommand(&window, window.command(StatisticsCommand::Role::Export));
    QCOMPARE(proposed, QStringLiteral("馆藏地统计[20240501-20240531]"));
    QCOMPARE(Prompt::lastText(), QStringLiteral("导出成功！"));
    SheetXlsxReader sheet;
    QVERIFY(sheet.read(folder.filePath(QStringLiteral("work.xlsx"))));
    // A header row comes first, then one row per location starting at row 1.
    QCOMPARE(sheet.rows().size(), 4);
    QCOMPARE(sheet.rows().at(1).at(0).text, QStringLiteral("一楼"));
  }
};

QTEST_MAIN(TestStatisticsFrame)
#include "tst_statisticsframe.moc"
