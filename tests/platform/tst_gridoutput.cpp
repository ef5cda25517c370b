/*
 * Exercises three ways a DataGrid's shown rows leave the program: ExportGridToXls writing a
 * spreadsheet, PrintGrid rendering through a ReportPreview saved as PDF, and the preview's own
 * export action. Every test starts from the grid that init builds: four columns in their own order
 * with one hidden, sorted on Code descending through the title sort list, and filtered on Name to
 * 甲, which leaves three rows. Save dialogs are answered by a zero-delay timer queued just before
 * the call that opens them. File URLs sent to QDesktopServices land in opened_ and go to no
 * desktop program.
 */
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "GridTestModel.h"
#include "PdfText.h"
#include "SheetXlsxReader.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/TitleSorting.h"
#include "platform/prompt/Prompt.h"
#include "platform/report/GridPrinter.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportWindows.h"
#include "platform/sheet/ExportGridToXls.h"

using platform::ColumnFooter;
using platform::DataGrid;
using platform::GridColumn;
using platform::Prompt;

namespace {

// Model column indices, in the order of the field names init passes to GridTestModel.
enum Field { Code, Name, TypeName, Price };

// Five rows out of code order; three names hold 甲, and the null price belongs to a row the filter
// drops.
QList<QVariantList> books() {
  return {
      {QStringLiteral("003"), QStringLiteral("甲乙"), QStringLiteral("文学"), 2.5},
      {QStringLiteral("001"), QStringLiteral("乙丙"), QStringLiteral("历史"), QVariant()},
      {QStringLiteral("005"), QStringLiteral("甲丁"), QStringLiteral("艺术"), 2},
      {QStringLiteral("002"), QStringLiteral("甲丙"), QStringLiteral("历史"), 2.345},
      {QStringLiteral("004"), QStringLiteral("乙"), QStringLiteral("文学"), 7},
  };
}

// 价格 comes before 书名 and 分类 is hidden, so neither the model's order nor its fields decide.
QList<GridColumn> bookColumns() {
  // Code has a fixed footer caption and Price a sum, while Name has no footer, which is why the
  // third print footer is empty.
  return {
      {.field = QStringLiteral("Code"),
       .title = QStringLiteral("编号"),
       .width = 60,
       .footer = ColumnFooter::fixedText(QStringLiteral("合计"))},
      {.field = QStringLiteral("Price"),
       .title = QStringLiteral("价格"),
       .width = 90,
       .alignment = Qt::AlignRight,
       .displayFormat = QStringLiteral("0.##"),
       .footer = ColumnFooter::sum()},
      {.field = QStringLiteral("Name"), .title = QStringLiteral("书名"), .width = 150},
      {.field = QStringLiteral("TypeName"), .title = QStringLiteral("分类"), .visible = false},
  };
}

// Keeps only each cell's text, so a sheet row compares as a plain string list.
QStringList rowTexts(const QList<SheetCell>& row) {
  QStringList texts;
  for (const SheetCell& cell : row) texts.append(cell.text);
  return texts;
}

// Answers the save dialog that is about to open with a file in `folder`.
void chooseFileLater(QObject* context, const QString& path) {
  // The timer fires only once an event loop runs, here the dialog's own modal loop, so the call
  // that opens the dialog must come straight after this one; accept is invoked by name, as if the
  // operator pressed the button.
  QTimer::singleShot(0, context, [path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
  });
}

}  // namespace

class TestGridOutput : public QObject {
  Q_OBJECT

 public slots:
  // Registered as the file URL handler, so opening a written file records its URL here instead of
  // launching a program.
  void openUrl(const QUrl& url) { opened_.append(url); }

 private slots:
  void initTestCase() {
    // Prompts stay scripted for the whole run, and the tests read what was shown through
    // Prompt::lastText and Prompt::takeShown.
    Prompt::scriptAnswers({});
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
  }
  void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

  void init() {
    // A fresh model and grid for each test, so no sort or filter from one test carries into the
    // next.
    model_ = std::make_unique<GridTestModel>(QStringList{"Code", "Name", "TypeName", "Price"}, books());
    grid_ = std::make_unique<DataGrid>();
    grid_->setModel(model_.get());
    grid_->setColumns(bookColumns());
    // Sorted by code descending through its title (the caption carries a mark), filtered to 甲.
    grid_->setTitleSort(DataGrid::TitleSort::SortList);
    // In sort-list mode the first click on a title sorts ascending and the second descending, as
    // the sort-list tests check, so two clicks give Code descending.
    platform::SortGridByTitleList(*grid_, 0);
    platform::SortGridByTitleList(*grid_, 0);
    grid_->setFilterRowVisible(true);
    // positionOf finds where Name stands among the shown columns, which is third because 价格 comes
    // before it.
    grid_->setFilterText(grid_->positionOf(QStringLiteral("Name")), QStringLiteral("甲"));
    // The sorted column's caption now carries a mark, which every output must leave out.
    QVERIFY(grid_->columnCaption(0) != QStringLiteral("编号"));
    // The filter has reached the model: 003, 005 and 002 remain.
    QCOMPARE(model_->rowCount(), 3);
    // Prompts and URLs from the setup are cleared, so each test sees only its own.
    Prompt::takeShown();
    opened_.clear();
  }
  void cleanup() {
    // Drops any window handler a test set, so no later report window reaches a lambda that
    // captured that test's locals.
    report::setReportWindowHandlerForTesting({});
    // The grid goes before the model it points at.
    grid_.reset();
    model_.reset();
  }

  void gridExportWritesVisibleColumnsUnderBareTitlesAndEveryShownRow() {
    QTemporaryDir folder;
    // The name has no extension; the file is read back below as 图书列表.xlsx.
    chooseFileLater(this, folder.filePath(QStringLiteral("图书列表")));
    QVERIFY(platform::ExportGridToXls(*grid_, nullptr, QStringLiteral("TSDA")));
    QCOMPARE(Prompt::lastText(), QStringLiteral("导出成功！"));
    SheetXlsxReader sheet;
    QVERIFY(sheet.read(folder.filePath(QStringLiteral("图书列表.xlsx"))));
    // A title row and three data rows: the hidden 分类 column and the filtered-out rows never
    // appear.
    QCOMPARE(sheet.rows().size(), 4);
    QCOMPARE(rowTexts(sheet.rows()[0]), (QStringList{"编号", "价格", "书名"}));
    // Rows follow the grid's Code-descending sort, 005 then 003 then 002.
    QCOMPARE(rowTexts(sheet.rows()[1]), (QStringList{"005", "2", "甲丁"}));
    QCOMPARE(rowTexts(sheet.rows()[2]), (QStringList{"003", "2.5", "甲乙"}));
    // The sheet holds the full 2.345, not its 0.## display of 2.35.
    QCOMPARE(rowTexts(sheet.rows()[3]), (QStringList{"002", "2.345", "甲丙"}));
    QCOMPARE(sheet.rows()[3][1].type, QStringLiteral("n"));  // the stored number, not its display
    // This export opens nothing afterwards, unlike the preview's export.
    QVERIFY(opened_.isEmpty());
  }

  void gridPrintoutTakesTheGridsColumnsWidthsFormatsAndFooters() {
    const report::GridPrintSetup setup = report::gridPrintSetup(*grid_, QStringLiteral("图书列表"));
    QCOMPARE(setup.title, QStringLiteral("图书列表"));
    QCOMPARE(setup.columns.size(), 3);
    QStringList titles;
    QList<int> columns;
    for (const report::GridPrintColumn& column : setup.columns) {
      titles.append(column.title);
      columns.append(column.column);
      // Each print column's width equals the grid's width at the position of its field, found
      // through the model's field name.
      QCOMPARE(column.width, grid_->columnWidth(grid_->positionOf(model_->fieldName(column.column))));
    }
    QCOMPARE(titles, (QStringList{"编号", "价格", "书名"}));
    // column holds the model column, so the printout follows the grid's order Code, Price, Name
    // and not the model's.
    QCOMPARE(columns, (QList<int>{Code, Price, Name}));
    QCOMPARE(setup.columns[1].width, 90);
    QCOMPARE(setup.columns[1].alignment, Qt::AlignRight);
    QCOMPARE(setup.columns[1].format, QStringLiteral("0.##"));
    QCOMPARE(setup.columns[0].footer, QStringLiteral("合计"));
    QCOMPARE(setup.columns[1].footer, QStringLiteral("6.85"));  // 2 + 2.5 + 2.345, shown rows only
    QCOMPARE(setup.columns[2].footer, QString());

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("grid.pdf"));
    bool saved = false;
    // PrintGrid hands its preview window to this handler, which saves it as PDF instead of showing
    // it.
    report::setReportWindowHandlerForTesting([&](QDialog& window) {
      auto* preview = qobject_cast<report::ReportPreview*>(&window);
      QVERIFY(preview);
      saved = preview->saveAsPdf(pdf);
    });
    report::PrintGrid(*grid_, QStringLiteral("图书列表"), nullptr);
    QVERIFY(saved);
    const QString text = pdfText(pdf);
    // In the PDF, 2.345 shows as 2.35 under 0.##, while the spreadsheet export kept the stored
    // number.
    for (const QString& expected :
         QStringList{"图书列表", "编号", "价格", "书名", "甲丁", "2.35", "合计", "6.85"})
      QVERIFY2(text.contains(expected), qPrintable(expected + QLatin1Char('\n') + text));
    // No filtered-out row, no hidden column or its values, and no sort mark reach the printout.
    for (const QString& absent : QStringList{"乙丙", "分类", "文学", "2.345", "▽"})
      QVERIFY2(!text.contains(absent), qPrintable(absent + QLatin1Char('\n') + text));
    // The footers follow the last row.
    QVERIFY(text.indexOf(QStringLiteral("甲丙")) < text.indexOf(QStringLiteral("6.85")));
  }

  void previewExportsThePrintedRowsAndOpensTheFile() {
    report::GridPrintSetup setup = report::gridPrintSetup(*grid_, QStringLiteral("图书列表"));
    // The row list 2, 0 decides which rows are printed and in what order, so the sheet below holds
    // only 002 then 005.
    report::ReportRenderer renderer(report::GridPrinter::buildTemplate(*model_, setup), model_.get(), {},
                                    QList<int>{2, 0});
    report::ReportPreview preview(renderer, QStringLiteral("图书列表"));
    // The action is found by its object name; its visibility and label are checked as well.
    auto* exportAction = preview.findChild<QAction*>(QStringLiteral("ExportSheetAction"));
    QVERIFY(exportAction);
    QVERIFY(exportAction->isVisible());
    QCOMPARE(exportAction->text(), QStringLiteral("导出到电子表格"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("预览.xlsx"));
    chooseFileLater(this, path);
    // Triggering runs the save dialog, which the queued timer answers, and then hands the written
    // file to the URL handler.
    exportAction->trigger();
    // Only the written file was opened, and when it opens no prompt is shown.
    QCOMPARE(opened_, QList<QUrl>{QUrl::fromLocalFile(path)});
    QVERIFY(Prompt::takeShown().isEmpty());
    SheetXlsxReader sheet;
    QVERIFY(sheet.read(path));
    // The report's title above the columns, its footer under them.
    QCOMPARE(sheet.rows().size(), 5);
    QCOMPARE(rowTexts(sheet.rows()[0]), QStringList{"图书列表"});
    QCOMPARE(rowTexts(sheet.rows()[1]), (QStringList{"编号", "价格", "书名"}));
    QCOMPARE(rowTexts(sheet.rows()[2]), (QStringList{"002", "2.345", "甲丙"}));
    QCOMPARE(rowTexts(sheet.rows()[3]), (QStringList{"005", "2", "甲丁"}));
    // Only the first two footer cells are compared; Name has no footer.
    QCOMPARE(rowTexts(sheet.rows()[4]).mid(0, 2), (QStringList{"合计", "6.85"}));
  }

  // Where the desktop has nothing to open the file with, the operator still learns it was
  // written.
  void previewExportSaysSoWhenNothingOpensTheFile() {
    // A handler that cannot be called fails the opening, as a desktop without a program for it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // noSuchHandler is no slot of this class, so the attempt to open the file fails.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "noSuchHandler");
    // The guard puts openUrl back on every exit from this test, a failed check included, so later
    // tests still catch opened files.
    const auto restore = qScopeGuard([this] {
      QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
      QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    });
    report::ReportRenderer renderer(
        report::GridPrinter::buildTemplate(*model_, report::gridPrintSetup(*grid_, QString())), model_.get(),
        {});
    report::ReportPreview preview(renderer, QStringLiteral("图书列表"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("预览.xlsx"));
    chooseFileLater(this, path);
    preview.findChild<QAction*>(QStringLiteral("ExportSheetAction"))->trigger();
    // The file is written even though it cannot be opened, and the operator gets the success
    // prompt instead.
    QVERIFY(QFile::exists(path));
    QCOMPARE(Prompt::lastText(), QStringLiteral("导出成功！"));
  }

  void previewExportCancelledWritesNothing() {
    report::ReportRenderer renderer(
        report::GridPrinter::buildTemplate(*model_, report::gridPrintSetup(*grid_, QString())), model_.get(),
        {});
    report::ReportPreview preview(renderer, QStringLiteral("图书列表"));
    QTemporaryDir folder;
    // With the temporary folder current, a file written under a default name would land where the
    // last check looks.
    QDir::setCurrent(folder.path());
    QTimer::singleShot(0, this, [] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      dialog->reject();
    });
    preview.findChild<QAction*>(QStringLiteral("ExportSheetAction"))->trigger();
    QVERIFY(opened_.isEmpty());
    QVERIFY(Prompt::takeShown().isEmpty());
    // Hidden files count too, so not even a leftover temporary file is allowed.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }

 private:
  std::unique_ptr<GridTestModel> model_;
  std::unique_ptr<DataGrid> grid_;
  // File URLs sent to QDesktopServices, in the order they were opened.
  QList<QUrl> opened_;
};

// QTEST_MAIN builds a full application, which the dialogs and preview windows need.
QTEST_MAIN(TestGridOutput)
#include "tst_gridoutput.moc"
