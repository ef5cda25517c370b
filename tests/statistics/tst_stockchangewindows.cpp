/*
 * Exercises five statistics windows against a seeded database: two months of stock history are
 * inserted, each window is opened from its main-form menu entry with the workstation date fixed in
 * June, and the operator's typing of an April period and click on the query button are replayed.
 * The test then checks the grid cells, the footer sum and the printed period. For windows with a
 * report template, it also expands the template's title, detail and summary bands against the
 * rows. A second test exports the workload window through the file dialog and reads the written
 * xlsx back. init fixes the date and scripts prompts, and cleanup undoes both, so every data row
 * starts from the same day.
 */
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "platform/Clock.h"
#include "platform/SheetXlsxReader.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "platform/report/FieldText.h"
#include "platform/report/TemplateFile.h"
#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/windows/TGZLTJBForm.h"
#include "statistics/windows/TQKJSTJBForm.h"
#include "statistics/windows/TQKXZTJForm.h"
#include "statistics/windows/TTSJSTJBForm.h"
#include "statistics/windows/TTSXZTJForm.h"
#include "support/FileDialogUser.h"
#include "support/TestDatabase.h"

using platform::Prompt;
using statistics::StatisticsForm;

namespace {

// Every expected May period below depends on this date, including the proposed export name
// [20240501-20240531].
const QDate kToday(2024, 6, 5);  // the windows open on May

// Binds `values` to the statement's ? placeholders in order; pass an empty list when the statement
// has none.
void execute(const db::Database& database, const QString& statement, const QVariantList& values) {
  db::Query query(database, statement);
  for (const QVariant& value : values) query.add(value);
  query.exec();
}

// Dates go through the dialect's own parameter form so the same statements run on both sqlite and
// postgres.
QVariant day(const db::Database& database, int month, int dayOfMonth) {
  return db::dateParameter(database.dialect(), QDate(2024, month, dayOfMonth));
}

// Per month, one item of each kind enters, leaves and is worked on: "A" in April, "M" in May.
void addHistory(const db::Database& database) {
  execute(database, "INSERT INTO CZRYB (Id, Code, Name) VALUES (2, 'op2', '张三')", {});
  // Each month gets items with bar code "BA" or "BM". The expected April figures follow from the
  // values here: 3 × 12.3 = 36.9, 2 × 8 = 16 and 2 × 10.5 = 21.
  for (const auto& [month, mark] : {std::pair{4, "A"}, std::pair{5, "M"}}) {
    const QString barCode = QStringLiteral("B%1").arg(QLatin1String(mark));
    execute(database,
            "INSERT INTO TSRK (Code, BarCode, Name, CFWZ, RKSL, TSJG, RKRQ, JSRM, STATE) "
            "VALUES (?, ?, ?, '一楼', 3, 12.3, ?, '张三', 1)",
            {barCode, barCode, "书" + barCode, day(database, month, 30)});
    execute(database,
            "INSERT INTO QKRK (Code, BarCode, Name, CFWZ, RKSL, QKJG, RKRQ, JSRM, STATE) "
            "VALUES (?, ?, ?, '一楼', 2, 8, ?, '张三', 1)",
            {barCode, barCode, "刊" + barCode, day(database, month, 1)});
    execute(database,
            "INSERT INTO TSDA (Code, BarCode, Name, CFWZ, TSJG, KCZL) VALUES (?, ?, ?, '二楼', 10.5, 5)",
            {barCode, barCode, "书" + barCode});
    execute(database,
            "INSERT INTO QKDA (Code, BarCode, Name, CFWZ, QKJG, KCZL) VALUES (?, ?, ?, '二楼', 6, 5)",
            {barCode, barCode, "刊" + barCode});
    // April gives id 1 and May gives id 2, which assumes the fresh TSDA and QKDA tables number
    // their rows from 1.
    const int id = month - 3;  // the items were added in this order
    execute(database, "INSERT INTO TSZX (TSId, ZXSL, ZXRQ, JSRM, STATE) VALUES (?, 2, ?, '张三', 1)",
            {id, day(database, month, 15)});
    // The lending is done by 系统管理员 and the return by 张三, so the two operators get separate rows in
    // the workload figures.
    execute(database,
            "INSERT INTO TSJYJL (Code, TSID, ReaderId, JYRQ, JYJBR, GHRQ, GHJBR, STATE) "
            "VALUES ('L', ?, 1, ?, '系统管理员', ?, '张三', 3)",
            {id, day(database, month, 2), day(database, month, 3)});
    execute(database, "INSERT INTO QKZX (QKId, ZXSL, ZXRQ, JSRM, STATE) VALUES (?, 1, ?, '张三', 1)",
            {id, day(database, month, 20)});
  }
}

// Focus comes first so the keys reach the box; Ctrl+A then selects the old text so the typed text
// replaces it.
void retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
}

// Clicks the tool button that carries `command` rather than triggering the action directly, so a
// command with no button in the window fails the test.
void clickCommand(QWidget* window, QAction* command) {
  for (auto* button : window->findChildren<QToolButton*>())
    if (button->defaultAction() == command) return QTest::mouseClick(button, Qt::LeftButton);
  QFAIL("the command has no button");
}

// Collects the displayed text of `field` in every model row, top to bottom, with positionOf
// mapping the field name to its grid position.
QStringList cellTexts(const platform::DataGrid* grid, const QString& field) {
  QStringList texts;
  for (int row = 0; row < grid->model()->rowCount(); ++row)
    texts.append(grid->cellText(row, grid->positionOf(field)));
  return texts;
}

// main.runEntry can only open the windows registered here.
void registerAll(shell::TBookMainForm& main) {
  statistics::TTSXZTJForm::registerWith(main);
  statistics::TQKXZTJForm::registerWith(main);
  statistics::TTSJSTJBForm::registerWith(main);
  statistics::TQKJSTJBForm::registerWith(main);
  statistics::TGZLTJBForm::registerWith(main);
}

}  // namespace

class TestStockChangeWindows : public QObject {
  Q_OBJECT

 private slots:
  // An empty script answers any prompt without a person, and the fixed date makes each window's
  // default period May.
  void init() {
    Prompt::scriptAnswers({});
    platform::setWorkstationTodayForTesting(kToday);
  }
  // Undoes both, so later tests see no scripted answers and no fixed date.
  void cleanup() {
    Prompt::stopScripting();
    platform::setWorkstationTodayForTesting(QDate());
  }

  // Each window opens from its menu entry on last month's rows; the operator types April into
  // the date boxes and clicks 查询: April's rows, their footers, and the printed period of
  // April. The template prints every field it names from those rows, their sums and the period.
  void periodTypedAndQueried_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("templateFile");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("april");
    QTest::addColumn<QString>("summed");
    QTest::addColumn<QString>("sum");
    // Each case runs once per engine, with row names such as "sqlite:new books".
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:new books", engine) << "M_TSZJQKTJ"
                                            << "新增图书统计表"
                                            << "TSXZTJB.rls"
                                            << "je" << QStringList{"36.9"} << "sl"
                                            << "3";
      QTest::addRow("%s:new periodicals", engine) << "M_QKZJTJ"
                                                  << "新增期刊统计表"
                                                  << "QKXZTJB.rls"
                                                  << "BarCode" << QStringList{"BA"} << "je"
                                                  << "16";
      QTest::addRow("%s:fewer books", engine) << "M_TSJSQKTJ"
                                              << "减少图书统计表"
                                              << "TSJSTJB.rls"
                                              << "dsje" << QStringList{"10.5"} << "zxje"
                                              << "21";
      QTest::addRow("%s:fewer periodicals", engine) << "M_QLJSQKTJ"
                                                    << "减少期刊统计表"
                                                    << "QKJSTJB.rls"
                                                    << "zxje" << QStringList{"6"} << "dssl"
                                                    << "0";
      // The workload window has no template, so the test stops after the grid checks. Its two rows
      // are per operator, and the one with no return in April shows an empty cell.
      QTest::addRow("%s:workload", engine) << "m_gzltjb"
                                           << "工作量统计表"
                                           << ""
                                           << "tsghsl" << QStringList{"", "1"} << "tsrksl"
                                           << "3";
    }
  }
  void periodTypedAndQueried() {
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(QString, templateFile);
    QFETCH(QString, field);
    QFETCH(QStringList, april);
    QFETCH(QString, summed);
    QFETCH(QString, sum);
    LIBRARY_TEST_DATABASE(fixture);
    addHistory(fixture.database());
    shell::ProgramValues values;
    shell::TBookMainForm main(values, fixture.database(), shell::Edition::Standalone, QString());
    registerAll(main);
    main.loadStartValues();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.runEntry(entry);
    // openChild returns the window runEntry opened for this entry; the qobject_cast gives null
    // when it is not a StatisticsForm.
    auto* window = qobject_cast<StatisticsForm*>(main.windows().openChild(entry));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->printedPeriodText(), QStringLiteral("2024年05月01日 至 2024年05月31日"));
    // addHistory put May rows in, so the default period must already show some.
    QVERIFY(window->rows().rowCount() > 0);

    retype(window->findChild<QLineEdit*>(QStringLiteral("minDateEdit")), QStringLiteral("2024-04-01"));
    retype(window->findChild<QLineEdit*>(QStringLiteral("MaxDateEdit")), QStringLiteral("2024-04-30"));
    clickCommand(window, window->refreshCommand());
    // No prompt, such as an error message, may appear during the query.
    QCOMPARE(Prompt::takeShown().size(), 0);
    platform::DataGrid* grid = window->list();
    QCOMPARE(cellTexts(grid, field), april);
    QCOMPARE(grid->footerText(grid->positionOf(summed)), sum);
    QCOMPARE(window->printedPeriodText(), QStringLiteral("2024年04月01日 至 2024年04月30日"));
    if (templateFile.isEmpty()) return;

    // QFINDTESTDATA resolves the Reports folder relative to the test's source.
    const report::ReportTemplate loaded =
        report::TemplateFile::load(QFINDTESTDATA("../../Reports/" + templateFile));
    QList<int> rows;
    for (int row = 0; row < window->rows().rowCount(); ++row) rows.append(row);
    // The resolver supplies the period for cxrq and a fixed unit name for dwmc; any other name
    // gets a null QVariant.
    const report::FieldText text(&window->rows(), rows, [window](const QString& name) {
      if (name == QLatin1String("cxrq")) return QVariant(window->printedPeriodText());
      return name == QLatin1String("dwmc") ? QVariant(QStringLiteral("图书馆")) : QVariant();
    });
    QString title, detail, summary;
    for (const report::ReportObject& object : loaded.band(report::BandKind::Title)->objects)
      title += text.expand(object.text, {});
    for (const report::ReportObject& object : loaded.band(report::BandKind::Detail)->objects)
      detail += text.expand(object.text, {0, 1, 1, 1}) + QLatin1Char('|');
    for (const report::ReportObject& object : loaded.band(report::BandKind::Summary)->objects)
      summary += text.expand(object.text, {});
    QVERIFY2(title.contains(QStringLiteral("2024年04月01日 至 2024年04月30日")), qPrintable(title));
    // Every name the template gives is a field of the rows.
    QVERIFY2(!detail.contains(QLatin1Char('[')) && !summary.contains(QLatin1Char('[')),
             qPrintable(detail + summary));
    // "BA" is April's bar code, so the detail band must show April's rows.
    QVERIFY2(detail.contains(QStringLiteral("BA")), qPrintable(detail));
  }

  // 导出 proposes a name with the period of the rows shown, whatever the boxes say since, and
  // writes every operator's figures: empty cells where there was no work.
  void workloadExport_data() { testsupport::addEngineRows(); }
  void workloadExport() {
    LIBRARY_TEST_DATABASE(fixture);
    addHistory(fixture.database());
    shell::ProgramValues values;
    values.database = fixture.database();
    // The window is built directly on the values, with no main form or menu entry.
    statistics::TGZLTJBForm window(values);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Only the start box is changed and no query runs, so the rows shown still cover May.
    retype(window.findChild<QLineEdit*>(QStringLiteral("minDateEdit")), QStringLiteral("2024-04-01"));
    QTemporaryDir folder;
    QString proposed;
    // `seen` runs before any typing, so it captures the name the dialog first proposes.
    testsupport::chooseFileLater(this, folder.path(), QStringLiteral("工作量"), [&](QFileDialog* dialog) {
      proposed = testsupport::fileNameBoxText(dialog);
    });
    clickCommand(&window, window.command(statistics::StatisticsCommand::Role::Export));
    QCOMPARE(proposed, QStringLiteral("工作量统计表[20240501-20240531]"));
    QCOMPARE(Prompt::lastText(), QStringLiteral("导出成功！"));
    SheetXlsxReader sheet;
    QVERIFY(sheet.read(folder.filePath(QStringLiteral("工作量.xlsx"))));
    const QList<QList<SheetCell>>& rows = sheet.rows();
    // One title row plus one row for each of the two operators.
    QCOMPARE(rows.size(), 3);
    const QStringList titles{"编号",         "名称",         "图书编目数量", "图书注销数量", "期刊编目数量",
                             "期刊注销数量", "过刊合订数量", "图书借阅数量", "图书归还数量"};
    for (int column = 0; column < titles.size(); ++column)
      QCOMPARE(rows[0].value(column).text, titles[column]);
    // 系统管理员 lent one book in May; 张三 did the rest.
    QCOMPARE(rows[1].value(1).text, QStringLiteral("系统管理员"));
    // An operator with no cataloguing gets an empty cell, not 0.
    QCOMPARE(rows[1].value(2).text, QString());
    QCOMPARE(rows[1].value(7).text, QStringLiteral("1"));
    // The figure is written as a numeric cell ("n"), not as text.
    QCOMPARE(rows[1].value(7).type, QStringLiteral("n"));
    QCOMPARE(rows[2].value(1).text, QStringLiteral("张三"));
    // These are May's figures for 张三: 3 books and 2 periodicals catalogued, 2 books and 1
    // periodical written off, and 1 return, with no lending.
    for (const auto& [column, figure] : {std::pair{2, "3"}, {3, "2"}, {4, "2"}, {5, "1"}, {7, ""}, {8, "1"}})
      QCOMPARE(rows[2].value(column).text, QString::fromUtf8(figure));
  }
};

QTEST_MAIN(TestStockChangeWindows)
#include "tst_stockchangewindows.moc"
