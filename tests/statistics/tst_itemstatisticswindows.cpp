/*
 * Drives the item statistics windows the way a user would. Each test seeds a test database, opens
 * a window through its menu entry on a main form, then checks the grid's rows, footers, detail
 * panel, keyboard commands and printed output. MainWindow registers the six statistics forms,
 * applies operator rights 1 and shows the main form. printedText catches the report preview, saves
 * it as a PDF and returns its text. init and cleanup set and then restore prompt scripting, the
 * workstation's today, the program folder environment variable and the report window handler, so
 * that a test that changes them does not affect the next one.
 */
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include "LoanFixture.h"
#include "platform/Clock.h"
#include "platform/PdfText.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportWindows.h"
#include "platform/report/TemplateFile.h"
#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/windows/TCQQKTJForm.h"
#include "statistics/windows/TCQTSTJForm.h"
#include "statistics/windows/TQKGCSLTJForm.h"
#include "statistics/windows/TQKJYPHBForm.h"
#include "statistics/windows/TTSGCSLTJForm.h"
#include "statistics/windows/TTSJYPHBForm.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"

using platform::Prompt;
using statistics::StatisticsForm;

namespace {

// Each data-driven test gets four rows: a book row and a periodical row for each engine. The
// engine appears only in the row tag, for example "postgres:periodical" with periodical true.
void addKindRows() {
  QTest::addColumn<bool>("periodical");
  for (const char* engine : {"sqlite", "postgres"}) {
    QTest::addRow("%s:book", engine) << false;
    QTest::addRow("%s:periodical", engine) << true;
  }
}

// The main window with the statistics windows under their menu entries.
class MainWindow {
 public:
  // The forms are registered before loadStartValues and ApplyOperatorRights run, so their menu
  // entries exist when those calls are made.
  explicit MainWindow(const db::Database& database)
      : main_(values_, database, shell::Edition::Standalone, QString()) {
    statistics::TCQTSTJForm::registerWith(main_);
    statistics::TCQQKTJForm::registerWith(main_);
    statistics::TTSJYPHBForm::registerWith(main_);
    statistics::TQKJYPHBForm::registerWith(main_);
    statistics::TTSGCSLTJForm::registerWith(main_);
    statistics::TQKGCSLTJForm::registerWith(main_);
    main_.loadStartValues();
    // The installation's administrator, who may open every window.
    values_.database = database;
    main_.ApplyOperatorRights(1);
    main_.showNormal();
    main_.resize(1024, 768);
  }

  // Clicks the menu entry `entry`, which reads `caption`, and returns the window it opened.
  StatisticsForm* open(const QString& entry, const QString& caption) {
    // A missing entry, or one whose text differs from `caption`, gives nullptr, so the caller's
    // QVERIFY fails instead of the test going on with some other window.
    QAction* item = main_.component(entry);
    if (!item || item->text() != caption) return nullptr;
    item->trigger();
    // After the trigger, the window is looked up by entry name among the main form's open
    // children. qobject_cast gives null if that child is not a StatisticsForm.
    auto* window = qobject_cast<StatisticsForm*>(main_.windows().openChild(entry));
    // Waiting for exposure lets the clicks and key presses that follow reach a visible window. A
    // window that never becomes exposed counts as not opened.
    if (window && !QTest::qWaitForWindowExposed(window)) return nullptr;
    return window;
  }

 private:
  // Declared before main_, so it is constructed first; main_ receives it in the constructor's
  // initializer list.
  shell::ProgramValues values_;
  shell::TBookMainForm main_;
};

// Reads the text each row shows in the column for `field`. The result follows the grid's current
// sort order and display format, not the raw values.
QStringList columnTexts(const platform::DataGrid* grid, const QString& field) {
  QStringList texts;
  for (int row = 0; row < grid->model()->rowCount(); ++row)
    texts.append(grid->cellText(row, grid->positionOf(field)));
  return texts;
}

// Texts of the tool buttons' default actions, in findChildren order, so expected lists fix both
// which commands exist and their order. Buttons without an action are skipped.
QStringList buttonTexts(QWidget* window) {
  QStringList texts;
  for (auto* button : window->findChildren<QToolButton*>())
    if (button->defaultAction()) texts.append(button->defaultAction()->text());
  return texts;
}

// Clicks the first tool button that carries `command`, so the command runs through its button as a
// user's click would. If no button carries it, QFAIL ends the test.
void clickCommand(QWidget* window, QAction* command) {
  for (auto* button : window->findChildren<QToolButton*>())
    if (button->defaultAction() == command) return QTest::mouseClick(button, Qt::LeftButton);
  QFAIL("the command has no button");
}

// Ctrl+A selects the box's whole text, so the typed characters replace the old date instead of
// being added to it.
void retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
}

// Runs `print` with the shipped templates beside the program and returns the text of the
// preview's pages; empty when no preview opened.
QString printedText(const std::function<void()>& print) {
  // The PDF lives in a temporary folder that is removed when `folder` goes out of scope. The
  // return expression reads the PDF before that happens.
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
  bool saved = false;
  // Every report dialog is passed to this handler instead of being shown. `saved` is true only if
  // the last dialog passed was a ReportPreview that wrote the PDF.
  report::setReportWindowHandlerForTesting([&](QDialog& shown) {
    auto* preview = qobject_cast<report::ReportPreview*>(&shown);
    saved = preview && preview->saveAsPdf(pdf);
  });
  print();
  // The handler is cleared before returning, so reports opened later go back to normal handling.
  report::setReportWindowHandlerForTesting({});
  return saved ? pdfText(pdf) : QString();
}

}  // namespace

class TestItemStatisticsWindows : public QObject {
  Q_OBJECT

 private slots:
  // Keeps the environment's program folder, so cleanup can restore it after tests point it at the
  // staged copy.
  void initTestCase() { programFolder_ = qgetenv("LIBRARY_PROGRAM_DIR"); }
  void init() {
    // Each test starts with scripted prompts and no queued answers. Prompts shown are recorded,
    // and takeShown and lastText read them later.
    Prompt::scriptAnswers({});
    // Pins the workstation's today to the fixture day, so a window that opens on today's loans
    // counts up to loanfixture::day(). cleanup clears it with a null QDate.
    platform::setWorkstationTodayForTesting(loanfixture::day());
  }
  void cleanup() {
    Prompt::stopScripting();
    platform::setWorkstationTodayForTesting(QDate());
    qputenv("LIBRARY_PROGRAM_DIR", programFolder_);
    report::setReportWindowHandlerForTesting({});
  }

  // The window opens on today's loans; a click on an item shows its loans and their readers
  // (none for a reader no longer on file); another day typed and Ctrl+R counts up to it, and
  // Ctrl+P prints that day with the rows; a box without a date says so.
  void overdueWindow_data() { addKindRows(); }
  void overdueWindow() {
    QFETCH(bool, periodical);
    LIBRARY_TEST_DATABASE(fixture);
    loanfixture::addOverdueLoans(fixture.database(),
                                 periodical ? loanfixture::periodicals() : loanfixture::books());
    MainWindow main(fixture.database());
    StatisticsForm* window =
        periodical ? main.open(QStringLiteral("M_YQWHQKTJ"), QStringLiteral("逾期未还期刊统计"))
                   : main.open(QStringLiteral("M_YQWHTSTJ"), QStringLiteral("逾期未还图书统计"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(),
             periodical ? QStringLiteral("逾期借阅期刊统计表") : QStringLiteral("逾期借阅图书统计表"));
    QCOMPARE(buttonTexts(window), (QStringList{"查询", "打印", "设计", "返回"}));
    platform::DataGrid* list = window->list();
    QCOMPARE(columnTexts(list, QStringLiteral("BarCode")), (QStringList{"B3", "B2", "B1"}));
    // The footer sums JCSL over the three rows: 1 + 1 + 2 = 4.
    QCOMPARE(list->footerValue(list->positionOf(QStringLiteral("JCSL"))).toInt(), 4);
    QCOMPARE(list->footerText(list->positionOf(QStringLiteral("Name"))), QStringLiteral("合        计"));
    if (periodical) QCOMPARE(columnTexts(list, QStringLiteral("QKQH")), (QStringList{"3", "3", "3"}));

    // Clicking B1's row loads its two loans. The panel first shows the latest due, whose reader is
    // no longer on file, so DzName is empty until the second loan is clicked.
    testsupport::GridUser(list).clickCell(2, QStringLiteral("Name"));
    platform::DataGrid* loans = window->detailList();
    QCOMPARE(loans->model()->rowCount(), 2);
    const QString itemBarCode = periodical ? QStringLiteral("QKBarCode") : QStringLiteral("TsBarCode");
    QCOMPARE(window->panelField(itemBarCode)->text(), QStringLiteral("B1"));
    QCOMPARE(window->panelField(QStringLiteral("DzName"))->text(), QString());
    testsupport::GridUser(loans).clickCell(1, QStringLiteral("Code"));
    QCOMPARE(window->panelField(QStringLiteral("DzName"))->text(), QStringLiteral("张三"));
    QCOMPARE(window->panelField(QStringLiteral("MobileTelNo"))->text(), QStringLiteral("13900000001"));

    auto* day = window->findChild<QLineEdit*>(QStringLiteral("minDateEdit"));
    // Ctrl+R with this date gives the same four rows that the item statistics read a day after the
    // fixture day, B4's loan included. No prompt is shown for a valid date.
    retype(day, QStringLiteral("2024-06-06"));
    QTest::keyClick(day, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(columnTexts(list, QStringLiteral("BarCode")), (QStringList{"B3", "B2", "B4", "B1"}));
    QCOMPARE(Prompt::takeShown().size(), 0);

    // Points the program at the staged folder so the print finds the shipped templates. cleanup
    // restores the value stored in initTestCase.
    qputenv("LIBRARY_PROGRAM_DIR", QByteArray(STAGED_PROGRAM_DIR));
    const QString printed = printedText([day] { QTest::keyClick(day, Qt::Key_P, Qt::ControlModifier); });
    const QString dueLabel = periodical ? QStringLiteral("到期的期刊") : QStringLiteral("到期的图书");
    // The printed heading joins the typed day, written as year 年 month 月 day 日, with the due
    // label.
    QVERIFY2(printed.contains(QStringLiteral("2024年06月06日") + dueLabel), qPrintable(printed));
    QVERIFY2(printed.contains(QStringLiteral("B4")), qPrintable(printed));

    // Month 13 is not a date. The error prompt is shown and the list keeps the four rows of the
    // last count.
    retype(day, QStringLiteral("2024/13/01"));
    QTest::keyClick(day, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(Prompt::lastText(), QStringLiteral("日期格式错误"));
    QCOMPARE(list->model()->rowCount(), 4);
  }

  // The ranking has 返回 alone: every item numbered 1..n, the most lent first, read once when
  // the window opens; a click on a title does not reorder it, and Ctrl+Q closes it.
  void rankingWindow_data() { addKindRows(); }
  void rankingWindow() {
    QFETCH(bool, periodical);
    LIBRARY_TEST_DATABASE(fixture);
    const loanfixture::ItemTables& tables = periodical ? loanfixture::periodicals() : loanfixture::books();
    // The counts are set with UPDATE after addItem. R1 and R3 tie at 2, so the one entered later,
    // R3, comes before R1.
    for (const auto& [barCode, timesLent] : QList<std::pair<QString, int>>{{"R1", 2}, {"R2", 7}, {"R3", 2}}) {
      const int item = loanfixture::addItem(fixture.database(), tables, barCode, QString());
      db::Query(fixture.database(), QStringLiteral("UPDATE %1 SET JYCS = ? WHERE ID = ?").arg(tables.archive))
          .add(timesLent)
          .add(item)
          .exec();
    }
    MainWindow main(fixture.database());
    QPointer<StatisticsForm> window =
        periodical ? main.open(QStringLiteral("M_QKJYPH"), QStringLiteral("期刊借阅排行统计"))
                   : main.open(QStringLiteral("M_TSJYPH"), QStringLiteral("图书借阅排行统计"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(),
             periodical ? QStringLiteral("期刊借阅排行榜") : QStringLiteral("图书借阅排行榜"));
    QCOMPARE(buttonTexts(window), QStringList{"返回"});
    QVERIFY(!window->findChild<QLineEdit*>(QStringLiteral("minDateEdit")));
    platform::DataGrid* list = window->list();
    QCOMPARE(columnTexts(list, QStringLiteral("XH")), (QStringList{"1", "2", "3"}));
    QCOMPARE(columnTexts(list, QStringLiteral("BarCode")), (QStringList{"R2", "R3", "R1"}));
    QCOMPARE(columnTexts(list, QStringLiteral("JYCS")), (QStringList{"7", "2", "2"}));

    // Read once: a loan made since shows only in a window opened anew.
    db::Query(fixture.database(),
              QStringLiteral("UPDATE %1 SET JYCS = 9 WHERE BarCode = 'R1'").arg(tables.archive))
        .exec();
    testsupport::GridUser(list).clickTitle(QStringLiteral("JYCS"));
    QCOMPARE(columnTexts(list, QStringLiteral("BarCode")), (QStringList{"R2", "R3", "R1"}));
    QTest::keyClick(list->view(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(columnTexts(list, QStringLiteral("BarCode")), (QStringList{"R2", "R3", "R1"}));
    QTest::keyClick(list->view(), Qt::Key_Q, Qt::ControlModifier);
    // The QPointer becomes null once the form is destroyed. QTRY_VERIFY polls while processing
    // events, so a deletion that happens after the close returns is still seen.
    QTRY_VERIFY(!window);
  }

  // The holdings have 打印, 设计 and 返回 and no date: a row per location with its totals, sorted
  // by a click on a title; 打印 prints them without a period.
  void holdingsWindow_data() { addKindRows(); }
  void holdingsWindow() {
    QFETCH(bool, periodical);
    LIBRARY_TEST_DATABASE(fixture);
    const loanfixture::ItemTables& tables = periodical ? loanfixture::periodicals() : loanfixture::books();
    // Adds 2, 1 and 3 items to the three locations. Each bar code is the location name plus an
    // index, for example 三楼0 and 三楼1.
    for (const auto& [location, count] :
         QList<std::pair<QString, int>>{{"三楼", 2}, {"三楼书库", 1}, {"二楼", 3}})
      for (int item = 0; item < count; ++item) {
        const int id =
            loanfixture::addItem(fixture.database(), tables, location + QString::number(item), QString());
        db::Query(fixture.database(),
                  QStringLiteral("UPDATE %1 SET CFWZ = ? WHERE ID = ?").arg(tables.archive))
            .add(location)
            .add(id)
            .exec();
      }
    MainWindow main(fixture.database());
    StatisticsForm* window =
        periodical ? main.open(QStringLiteral("m_qkgcsltj"), QStringLiteral("期刊馆藏数量统计"))
                   : main.open(QStringLiteral("m_tsgcsltj"), QStringLiteral("图书馆藏数量统计"));
    QVERIFY(window);
    QCOMPARE(buttonTexts(window), (QStringList{"打印", "设计", "返回"}));
    QVERIFY(!window->findChild<QLineEdit*>(QStringLiteral("minDateEdit")));
    platform::DataGrid* list = window->list();
    QCOMPARE(columnTexts(list, QStringLiteral("CFWZ")), (QStringList{"三楼", "三楼书库", "二楼"}));
    QCOMPARE(columnTexts(list, QStringLiteral("gczl")), (QStringList{"2", "1", "3"}));
    QCOMPARE(list->footerValue(list->positionOf(QStringLiteral("gczl"))).toInt(), 6);
    QCOMPARE(list->footerValue(list->positionOf(QStringLiteral("gcsl"))).toInt(), 30);
    // The title click sorts by item count, largest first: 二楼 (3), 三楼 (2), 三楼书库 (1).
    testsupport::GridUser(list).clickTitle(QStringLiteral("gczl"));
    QCOMPARE(columnTexts(list, QStringLiteral("CFWZ")), (QStringList{"二楼", "三楼", "三楼书库"}));

    qputenv("LIBRARY_PROGRAM_DIR", QByteArray(STAGED_PROGRAM_DIR));
    // Prints by clicking the tool button that carries the window's print command, not by calling
    // the action directly.
    const QString printed = printedText([window] { clickCommand(window, window->printCommand()); });
    QVERIFY2(printed.contains(periodical ? QStringLiteral("期刊馆藏数量统计")
                                         : QStringLiteral("图书馆藏数量统计")),
             qPrintable(printed));
    QVERIFY2(printed.contains(QStringLiteral("三楼书库")), qPrintable(printed));
    QVERIFY2(!printed.contains(QStringLiteral("至")), qPrintable(printed));
  }

  // Every field the shipped templates print, in their rows and under them, is a field of the
  // window's rows.
  void templatesPrintTheRowsFields_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("templateFile");
    QTest::newRow("sqlite:overdue books") << "M_YQWHTSTJ"
                                          << "逾期未还图书统计"
                                          << "TSCQJYTJ.rls";
    QTest::newRow("sqlite:overdue periodicals") << "M_YQWHQKTJ"
                                                << "逾期未还期刊统计"
                                                << "QKCQJYTJ.rls";
    QTest::newRow("sqlite:book holdings") << "m_tsgcsltj"
                                          << "图书馆藏数量统计"
                                          << "TSGCSLTJB.rls";
    QTest::newRow("sqlite:periodical holdings") << "m_qkgcsltj"
                                                << "期刊馆藏数量统计"
                                                << "QKGCSLTJB.rls";
  }
  void templatesPrintTheRowsFields() {
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(QString, templateFile);
    LIBRARY_TEST_DATABASE(fixture);
    MainWindow main(fixture.database());
    StatisticsForm* window = main.open(entry, caption);
    QVERIFY(window);
    const report::ReportTemplate loaded =
        report::TemplateFile::load(QFINDTESTDATA("../../Reports/" + templateFile));
    // Captures the leading letters of a bracketed field, with or without SUM(. For example,
    // "[SUM(JCSL)]" gives JCSL and "[BarCode]" gives BarCode. Only letters are captured, so a name
    // stops at its first digit or underscore.
    const QRegularExpression field(QStringLiteral("\\[(?:SUM\\()?([A-Za-z]+)"));
    int printed = 0;
    for (const report::BandKind kind : {report::BandKind::Detail, report::BandKind::Summary})
      for (const report::ReportObject& object : loaded.band(kind)->objects)
        for (auto match = field.globalMatch(object.text); match.hasNext(); ++printed) {
          const QString name = match.next().captured(1);
          QVERIFY2(window->rows().columnOf(name) >= 0, qPrintable(name));
        }
    // Requiring at least three fields keeps a template, or a pattern, that matches nothing from
    // passing without checking anything.
    QVERIFY(printed >= 3);
  }

  // A list whose first rows are final shows them while the rest is read; 停止 leaves it empty.
  void firstRowsWhileReading_data() { testsupport::addEngineRows(); }
  void firstRowsWhileReading() {
    LIBRARY_TEST_DATABASE(fixture);
    bool slow = true;
    statistics::StatisticsFormKind kind;
    kind.look.caption = QStringLiteral("排行");
    kind.look.commands = statistics::closeOnly();
    kind.look.dates = statistics::StatisticsWindowLook::Dates::None;
    platform::GridColumn number;
    number.field = QStringLiteral("n");
    kind.list = {QStringLiteral("TSZHTJDBGridEh"), {number}, 0, false};
    kind.firstRowsWhileReading = true;
    // The recursive query yields the numbers 1 to 5000 as column n, enough rows for progress to be
    // reported before the read ends.
    kind.readMain = [&slow](const db::Database& connection, const statistics::StatisticsQuery&,
                            statistics::RowSet& rows, const statistics::RowSet::Progress& progress) {
      db::Query query(connection,
                      QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                     "WHERE n < 5000) SELECT n FROM c"));
      return statistics::RowSet::read(query.exec(), rows, [&slow, &progress](int rowsRead) {
        // While `slow` is true, a nonzero progress report is repeated every 5 ms until progress
        // returns false. This holds the read at its first report until the dialog's button stops
        // it. A report of 0 rows passes straight through.
        while (slow && rowsRead > 0)
          if (!progress(rowsRead))
            return false;
          else
            QThread::msleep(5);
        return progress(rowsRead);
      });
    };
    shell::ProgramValues values;
    values.database = fixture.database();
    // The window reads as it opens: the dialog is found by its name.
    int rowsShownWhileReading = -1;
    QTimer watch;
    // The form reads inside its constructor, so this timer fires only from the event processing
    // done during the read. It polls every 20 ms for the visible dialog named ReadingProgress.
    QObject::connect(&watch, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QProgressDialog*>(widget);
        if (!dialog || dialog->objectName() != QLatin1String("ReadingProgress") || !dialog->isVisible())
          continue;
        watch.stop();
        // Records how many rows the form's grid shows while the read is held, then clicks the
        // dialog's push button to stop it.
        rowsShownWhileReading =
            qobject_cast<StatisticsForm*>(dialog->parentWidget())->list()->model()->rowCount();
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        return;
      }
    });
    watch.start(20);
    StatisticsForm window(values, kind);
    // 1000 rows were already shown while the read was held. After the stop, the form keeps no rows
    // and no prompt was shown.
    QCOMPARE(rowsShownWhileReading, 1000);
    QCOMPARE(window.rows().rowCount(), 0);
    QCOMPARE(Prompt::takeShown().size(), 0);
  }

 private:
  QByteArray programFolder_;
};

QTEST_MAIN(TestItemStatisticsWindows)
#include "tst_itemstatisticswindows.moc"
