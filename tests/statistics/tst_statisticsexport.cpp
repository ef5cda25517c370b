/*
 * Checks that printing from each registered statistics window, then exporting from its print
 * preview, writes a spreadsheet that matches the window's grid. Each case seeds the database with
 * addItems, opens the window through the main form's entry, and collects the grid's column titles
 * for the fields the report template prints. It then installs a report-window handler that
 * triggers the preview's export action with the file name already scripted. The workbook is read
 * back and compared row by row. The desktop URL handler records file opens instead of launching
 * them, and init and cleanup reset the prompt script, today's date, the program folder and the
 * report handler around each case.
 */
#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportWindows.h"
#include "platform/report/TemplateFile.h"
#include "platform/sheet/WorkbookReader.h"
#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/windows/CompositeForm.h"
#include "statistics/windows/StatisticsForm.h"
#include "statistics/windows/TCQQKTJForm.h"
#include "statistics/windows/TCQTSTJForm.h"
#include "statistics/windows/TQKGCSLTJForm.h"
#include "statistics/windows/TQKJSTJBForm.h"
#include "statistics/windows/TQKXZTJForm.h"
#include "statistics/windows/TTSGCSLTJForm.h"
#include "statistics/windows/TTSJSTJBForm.h"
#include "statistics/windows/TTSXZTJForm.h"
#include "support/FileDialogUser.h"
#include "support/TestDatabase.h"

using platform::Prompt;

namespace {

// The overdue cases expect this same day, printed as 2024年06月05日, as the day they count up to.
const QDate kToday(2024, 6, 5);  // the period windows open on May

// Each value is added in order, one per ? placeholder of the statement; the query's result is not
// read.
void execute(const db::Database& database, const QString& statement, const QVariantList& values = {}) {
  db::Query query(database, statement);
  for (const QVariant& value : values) query.add(value);
  query.exec();
}

// An item of each kind in a class, entered in May and lent out since the day before yesterday.
void addItems(const db::Database& database) {
  // Dates go through the database's dialect so the same statements run on each engine of the data
  // rows.
  const QVariant may = db::dateParameter(database.dialect(), QDate(2024, 5, 10));
  execute(database,
          "INSERT INTO BookTypeDetail (Id, Code, Name, LvCode, ParentLvCode) VALUES (1, 'I', '文学', '01', "
          "NULL)");
  execute(database, "INSERT INTO BookType (Code, Name) VALUES ('A', '综合')");
  // TypeId 1 and TypeCode '01' match the BookTypeDetail row's Id and LvCode; the periodical's
  // TypeName '[A]综合' is built from the BookType row's Code and Name.
  execute(database,
          "INSERT INTO TSDA (Code, BarCode, Name, CFWZ, TSJG, KCZL, JYSL, TypeId, TypeCode) "
          "VALUES ('T1', 'B1', '红楼梦', '一楼', 10, 3, 1, 1, '01')");
  execute(database,
          "INSERT INTO QKDA (Code, BarCode, Name, CFWZ, QKJG, KCZL, JYSL, TypeName, QKND, QKQH) "
          "VALUES ('Q1', 'P1', '读者', '一楼', 6, 2, 1, '[A]综合', '2024', '5')");
  // Both stock-in rows are dated 2024-05-10, inside the May period, and their RKSL equals the
  // item's KCZL (3 and 2).
  execute(database,
          "INSERT INTO TSRK (Code, BarCode, Name, CFWZ, RKSL, TSJG, RKRQ, JSRM, STATE) "
          "VALUES ('T1', 'B1', '红楼梦', '一楼', 3, 10, ?, '张三', 1)",
          {may});
  execute(database,
          "INSERT INTO QKRK (Code, BarCode, Name, CFWZ, RKSL, QKJG, RKRQ, JSRM, STATE) "
          "VALUES ('Q1', 'P1', '读者', '一楼', 2, 6, ?, '张三', 1)",
          {may});
  // due is 2024-06-03, two days before kToday, and is the second date (YHRQ) of both loan rows.
  const QVariant due = db::dateParameter(database.dialect(), kToday.addDays(-2));
  execute(database,
          "INSERT INTO TSJYJL (Code, TSID, ReaderId, JYRQ, YHRQ, JYJBR, STATE) VALUES ('L1', 1, 1, ?, ?, "
          "'张三', 0)",
          {may, due});
  execute(database,
          "INSERT INTO QKJYJL (Code, QKID, ReaderId, JYRQ, YHRQ, JYJBR, STATE) VALUES ('L2', 1, 1, ?, ?, "
          "'张三', 0)",
          {may, due});
}

// Registers each statistics window with the main form; the test calls this before loadStartValues
// and runEntry.
void registerAll(shell::TBookMainForm& main) {
  statistics::CompositeForm::registerWith(main);
  statistics::TTSXZTJForm::registerWith(main);
  statistics::TQKXZTJForm::registerWith(main);
  statistics::TTSJSTJBForm::registerWith(main);
  statistics::TQKJSTJBForm::registerWith(main);
  statistics::TCQTSTJForm::registerWith(main);
  statistics::TCQQKTJForm::registerWith(main);
  statistics::TTSGCSLTJForm::registerWith(main);
  statistics::TQKGCSLTJForm::registerWith(main);
}

// Clicks the toolbar button carrying the command, as a user would. QFAIL only returns from this
// helper, so the caller keeps running after the failure is recorded.
void clickCommand(QWidget* window, QAction* command) {
  for (auto* button : window->findChildren<QToolButton*>())
    if (button->defaultAction() == command) return QTest::mouseClick(button, Qt::LeftButton);
  QFAIL("the command has no button");
}

// The fields the template prints in its rows, left to right.
QStringList printedFields(const QString& templateFile) {
  const report::ReportTemplate loaded =
      report::TemplateFile::load(QFINDTESTDATA("../../Reports/" + templateFile));
  // The detail band's objects are the cells the template prints once per row.
  QList<report::ReportObject> cells = loaded.band(report::BandKind::Detail)->objects;
  // The sort is stable, so cells at the same x keep their order in the template.
  std::stable_sort(cells.begin(), cells.end(),
                   [](const report::ReportObject& a, const report::ReportObject& b) { return a.x < b.x; });
  QStringList fields;
  for (const report::ReportObject& cell : cells)
    fields.append(cell.text.mid(1, cell.text.size() - 2).section(QLatin1Char(':'), 0, 0));
  return fields;
}

}  // namespace

// Holds the program folder read at start, so it can be restored after each case, and the file URLs
// handed to openUrl.
class TestStatisticsExport : public QObject {
  Q_OBJECT

 public slots:
  // A public slot, because QDesktopServices calls the registered handler by its slot name; it
  // records each URL instead of opening it.
  void openUrl(const QUrl& url) { opened_.append(url); }

 private slots:
  void initTestCase() {
    // Read once, so cleanup can put it back after a case points it at STAGED_PROGRAM_DIR.
    programFolder_ = qgetenv("LIBRARY_PROGRAM_DIR");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
  }
  void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  void init() {
    Prompt::scriptAnswers({});
    platform::setWorkstationTodayForTesting(kToday);
    opened_.clear();
  }
  // Resetting the report handler matters: the case's handler captures that case's locals by
  // reference and must not outlive them.
  void cleanup() {
    Prompt::stopScripting();
    platform::setWorkstationTodayForTesting(QDate());
    qputenv("LIBRARY_PROGRAM_DIR", programFolder_);
    report::setReportWindowHandlerForTesting({});
  }

  // 打印, then 导出到电子表格 in the preview: the file opens, and read back it holds the report's
  // title and period, a title row equal to the window's column titles over the printed fields
  // (two-line titles in one), the rows and the 合计 row.
  void previewExportTitlesEqualTheGrids_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("templateFile");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("barCode");
    const QString may = QStringLiteral("2024年05月01日 至 2024年05月31日");
    const QString due = QStringLiteral("2024年06月05日");
    // Each case appears twice, once per engine, and only the row name's prefix differs.
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:book composite", engine)
          << "M_TSZHQKTJ"
          << "TSZHTJB.rls"
          << "图书综合统计表" << QStringLiteral("所有馆藏地") + may << "B1";
      QTest::addRow("%s:periodical composite", engine)
          << "M_QKZHTJ"
          << "QKZHTJB.rls"
          << "期刊综合统计表" << QStringLiteral("所有馆藏地") + may << "P1";
      QTest::addRow("%s:new books", engine) << "M_TSZJQKTJ"
                                            << "TSXZTJB.rls"
                                            << "新增图书统计表" << may << "B1";
      QTest::addRow("%s:new periodicals", engine) << "M_QKZJTJ"
                                                  << "QKXZTJB.rls"
                                                  << "新增期刊统计表" << may << "P1";
      // An empty barCode skips the check of the first data row's bar code.
      QTest::addRow("%s:fewer books", engine) << "M_TSJSQKTJ"
                                              << "TSJSTJB.rls"
                                              << "减少图书统计表" << may << "";
      QTest::addRow("%s:fewer periodicals", engine) << "M_QLJSQKTJ"
                                                    << "QKJSTJB.rls"
                                                    << "减少期刊统计表" << may << "";
      QTest::addRow("%s:overdue books", engine)
          << "M_YQWHTSTJ"
          << "TSCQJYTJ.rls"
          << "逾期借阅图书统计表" << due + QStringLiteral("到期的图书") << "B1";
      QTest::addRow("%s:overdue periodicals", engine)
          << "M_YQWHQKTJ"
          << "QKCQJYTJ.rls"
          << "逾期借阅期刊统计表" << due + QStringLiteral("到期的期刊") << "P1";
      // An empty period means no period row, so the column titles are read from row 1 instead of
      // row 2.
      QTest::addRow("%s:book holdings", engine) << "m_tsgcsltj"
                                                << "TSGCSLTJB.rls"
                                                << "图书馆藏数量统计"
                                                << ""
                                                << "";
      QTest::addRow("%s:periodical holdings", engine) << "m_qkgcsltj"
                                                      << "QKGCSLTJB.rls"
                                                      << "期刊馆藏数量统计"
                                                      << ""
                                                      << "";
    }
  }
  void previewExportTitlesEqualTheGrids() {
    QFETCH(QString, entry);
    QFETCH(QString, templateFile);
    QFETCH(QString, title);
    QFETCH(QString, period);
    QFETCH(QString, barCode);
    LIBRARY_TEST_DATABASE(fixture);
    addItems(fixture.database());
    shell::ProgramValues values;
    shell::TBookMainForm main(values, fixture.database(), shell::Edition::Standalone, QString());
    registerAll(main);
    main.loadStartValues();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.runEntry(entry);
    auto* window = qobject_cast<statistics::StatisticsWindow*>(main.windows().openChild(entry));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // composite is null for the StatisticsForm windows, and that choice also decides which grid
    // holds the printed columns.
    auto* composite = qobject_cast<statistics::CompositeForm*>(window);
    // The composite windows count in the background; they print once the count is whole.
    if (composite) QTRY_VERIFY_WITH_TIMEOUT(!composite->isReading(), 30000);
    platform::DataGrid* grid =
        composite ? composite->detailGrid() : qobject_cast<statistics::StatisticsForm*>(window)->list();
    QVERIFY(grid);
    QStringList gridTitles;
    // Each printed field must be a column of the grid; its grid title becomes the expected export
    // title, in template order. For example, fields Name, BarCode give the titles of those two
    // grid columns.
    for (const QString& field : printedFields(templateFile)) {
      const int position = grid->positionOf(field);
      QVERIFY2(position >= 0, qPrintable(field));
      gridTitles.append(grid->column(position).title);
    }

    QTemporaryDir folder;
    // Set only for this case; cleanup restores the value saved in initTestCase.
    qputenv("LIBRARY_PROGRAM_DIR", QByteArray(STAGED_PROGRAM_DIR));
    bool exported = false;
    // Runs in place of showing the preview. The file choice is arranged before trigger, which asks
    // for the file name. A failed QVERIFY returns from the lambda before exported is set, so the
    // check after printing fails too.
    report::setReportWindowHandlerForTesting([&](QDialog& shown) {
      auto* preview = qobject_cast<report::ReportPreview*>(&shown);
      QVERIFY(preview);
      auto* exportAction = preview->findChild<QAction*>(QStringLiteral("ExportSheetAction"));
      QVERIFY(exportAction);
      testsupport::chooseFileLater(this, folder.path(), QStringLiteral("统计"));
      exportAction->trigger();
      exported = true;
    });
    clickCommand(window, window->printCommand());
    QVERIFY(exported);
    const QString path = folder.filePath(QStringLiteral("统计.xlsx"));
    // The export must open exactly one file, the one just written, through the recorded file URL.
    QCOMPARE(opened_, QList<QUrl>{QUrl::fromLocalFile(path)});
    QVERIFY(Prompt::takeShown().isEmpty());

    platform::Workbook workbook;
    QString error;
    QVERIFY2(platform::WorkbookReader::read(path, &workbook, &error), qPrintable(error));
    const platform::WorkbookSheet& sheet = workbook.sheets.first();
    QList<QStringList> rows;
    // One list of cell texts per used row of the first sheet.
    for (int row = 0; row < sheet.usedRowCount(); ++row) rows.append(sheet.rowTexts(row));
    QVERIFY(rows.size() >= 3);
    // endsWith lets the first cell carry text ahead of the title.
    QVERIFY2(rows[0].value(0).endsWith(title), qPrintable(rows[0].join(QLatin1Char('|'))));
    int titleRow = 1;
    if (!period.isEmpty()) {
      QCOMPARE(rows[1].value(0), period);
      titleRow = 2;
    }
    QStringList titles = rows.value(titleRow);
    while (titles.size() > gridTitles.size() && titles.last().isEmpty()) titles.removeLast();
    QCOMPARE(titles, gridTitles);
    const QStringList footer = rows.last();
    // The footer cells are joined, so the 合        计 text may sit in any cell of the last row.
    QVERIFY2(footer.join(QString()).contains(QStringLiteral("合        计")), qPrintable(footer.join('|')));
    if (!barCode.isEmpty()) {
      // The bar code's column is where the BarCode field's grid title sits among the printed
      // titles; the first data row follows the title row.
      const int barCodeColumn = int(gridTitles.indexOf(grid->column(grid->positionOf("BarCode")).title));
      QCOMPARE(rows.value(titleRow + 1).value(barCodeColumn), barCode);
    }
  }

 private:
  QByteArray programFolder_;
  QList<QUrl> opened_;
};

QTEST_MAIN(TestStatisticsExport)
#include "tst_statisticsexport.moc"
