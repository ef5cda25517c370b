/*
 * Covers report templates from file to window. Templates pass through TemplateFile save and load,
 * and a broken file is rejected with a message naming the cause. RunReportTemplate looks for a
 * template in a root's Reports folder and hands the opened preview or designer dialog to a test
 * handler. The shipped DZList.rls is printed from a reader model, GridPrinter builds a template
 * from column settings, and the TemplateDesigner is driven through its panel and its close
 * prompts. Prompts are scripted through Prompt, so their text is read back with lastText and
 * answers are supplied in advance, while init and cleanup reset the script and the window handler
 * around each test.
 */
#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "PdfText.h"
#include "ReportTestModel.h"
#include "platform/Clock.h"
#include "platform/prompt/Prompt.h"
#include "platform/report/GridPrinter.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/RunReportTemplate.h"
#include "platform/report/TemplateDesigner.h"
#include "platform/report/TemplateFile.h"

using namespace report;
using platform::Prompt;
using platform::PromptAnswer;

namespace {

// WriteOnly creates or truncates the file, so the bytes become its whole content.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

VariableProvider unitName() {
  return [](const QString& name) -> QVariant {
    // Only dwmc is known; every other variable is an invalid QVariant.
    return name == QLatin1String("dwmc") ? QVariant(QStringLiteral("测试图书馆")) : QVariant();
  };
}

// Codes are zero-padded to four digits (DZ0001 to DZ0040 for 40 readers), only the first reader is
// named 张三, and each deposit is 10.5, so 40 readers total 420.00.
ReportTestModel* readers(int count, QObject* parent) {
  QList<QVariantList> rows;
  for (int i = 1; i <= count; ++i)
    rows.append({QStringLiteral("DZ%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("R%1").arg(i),
                 i == 1 ? QStringLiteral("张三") : QStringLiteral("读者%1").arg(i), QStringLiteral("男"),
                 QStringLiteral("第一中学"), QDate(2024, 1, 2), QDate(2027, 1, 2), 10.5,
                 QStringLiteral("13800000000")});
  return new ReportTestModel({QStringLiteral("Code"), QStringLiteral("BarCode"), QStringLiteral("Name"),
                              QStringLiteral("Sex"), QStringLiteral("GZDW"), QStringLiteral("BZRQ"),
                              QStringLiteral("EndRQ"), QStringLiteral("YJJE"), QStringLiteral("MobileTelNo")},
                             rows, parent);
}

// The parent of the folder holding DZList.rls; RunReportTemplate and reportTemplatePath take this
// root and look in its Reports subfolder, as the missing-file message shows.
QString sourceRoot() {
  return QFileInfo(QFINDTESTDATA("../../Reports/DZList.rls")).absolutePath() + "/..";
}

// Gives text, line, barcode, picture and rectangle objects, plus the page and label settings,
// non-default values, so a value dropped by save or load breaks the round-trip comparison.
ReportTemplate everyKindOfObject() {
  ReportTemplate report;
  report.pageSize = QPageSize::Custom;
  report.customSize = QSizeF(90, 55);
  report.orientation = QPageLayout::Landscape;
  report.margins = QMarginsF(1, 2, 3, 4);
  report.labels = true;
  report.label = LabelLayout{2, 5, 40.5, 20, 3, 2.5};
  ReportObject text;
  // The doubled bracket checks that escaped text is stored as written.
  text.text = QStringLiteral("[dwmc] 借书证 [[x]");
  text.font = FontSpec{QStringLiteral("Noto Serif CJK SC"), 12.5, true, true};
  text.alignment = Qt::AlignRight | Qt::AlignBottom;
  text.frame = true;
  text.wordWrap = true;
  text.penWidth = 0.5;
  ReportObject line;
  line.kind = ObjectKind::Line;
  // A negative width survives the round trip for a line, whereas load rejects a negative w on a
  // text object.
  line.width = -20;
  line.height = 0;
  ReportObject barcode;
  barcode.kind = ObjectKind::Barcode;
  barcode.symbology = Symbology::Code39;
  barcode.showBarcodeText = false;
  barcode.text = QStringLiteral("[BarCode]");
  ReportObject picture;
  picture.kind = ObjectKind::Picture;
  // A picture's text names the model column holding the image, as the photo test shows.
  picture.text = QStringLiteral("Photo");
  ReportObject rect;
  rect.kind = ObjectKind::Rect;
  report.bands = {Band{BandKind::Detail, 20, {text, line, barcode, picture, rect}},
                  Band{BandKind::PageFooter, 5, {}}};
  return report;
}

}  // namespace

class TestReportTemplate : public QObject {
  Q_OBJECT

 private slots:
  // Starts scripting with no answers, so each test can read the prompt text back.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() {
    // Restores normal window handling and prompting after each test.
    setReportWindowHandlerForTesting({});
    Prompt::stopScripting();
  }

  void templateSurvivesSaveAndLoad() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("TSZZM.rmf"));
    TemplateFile::save(everyKindOfObject(), path);
    // Two separate calls build equal templates, so the loaded template is compared against a fresh
    // copy.
    QCOMPARE(TemplateFile::load(path), everyKindOfObject());
  }

  void unusableTemplateIsNamedInTheMessage_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // Each row gives a file body and the reason text expected right after the path in the message.
    QTest::newRow("other program's file") << QByteArray("\x01\x02RMF\x00\x00", 7) << "（不是报表模板）";
    QTest::newRow("other JSON") << QByteArray(R"({"bands": []})") << "（不是报表模板）";
    QTest::newRow("newer version") << QByteArray(R"({"format": "library-report", "version": 2})")
                                   << "（模板版本2不受支持）";
    QTest::newRow("unknown band") << QByteArray(R"({"format": "library-report", "version": 1,
                                       "bands": [{"band": "group"}]})")
                                  << "（未知的带区“group”）";
    QTest::newRow("band twice") << QByteArray(R"({"format": "library-report", "version": 1,
                                     "bands": [{"band": "detail"}, {"band": "detail"}]})")
                                << "（带区“detail”重复）";
    QTest::newRow("negative width") << QByteArray(R"({"format": "library-report", "version": 1,
                                         "bands": [{"band": "detail", "objects": [{"type": "text", "w": -1}]}]})")
                                    << "（“w”不能为负数）";
    QTest::newRow("labels of nothing") << QByteArray(R"({"format": "library-report", "version": 1,
                                            "labels": {"across": 0}})")
                                       << "（标签的行列数和尺寸必须大于零）";
  }
  void unusableTemplateIsNamedInTheMessage() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    // Templates are looked up in the Reports folder under the root passed to RunReportTemplate.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Reports")));
    const QString path = folder.filePath(QStringLiteral("Reports/TSTM.rmf"));
    writeFile(path, content);
    bool opened = false;
    // Records that a window would have opened instead of showing it.
    setReportWindowHandlerForTesting([&](QDialog&) { opened = true; });
    ReportTestModel* model = readers(1, this);
    // Previewing and designing must both refuse the file, each with the same message.
    for (ReportAction action : {ReportAction::Preview, ReportAction::Design}) {
      QVERIFY(!RunReportTemplate({folder.path(), QStringLiteral("TSTM.rmf"), model, {}, action}));
      QCOMPARE(Prompt::lastText(), QStringLiteral("报表模板文件格式不正确：%1").arg(path) + reason);
    }
    QVERIFY(!opened);
    // The refused design attempt leaves the file at its original size.
    QCOMPARE(QFile(path).size(), content.size());
  }

  void missingTemplateForPrintingShowsItsPathAndOpensNothing() {
    QTemporaryDir folder;
    bool opened = false;
    setReportWindowHandlerForTesting([&](QDialog&) { opened = true; });
    ReportTestModel* model = readers(3, this);
    // With no action given the default one runs; the message names the full path inside Reports.
    QVERIFY(!RunReportTemplate({folder.path(), QStringLiteral("DZList.rls"), model, unitName()}));
    QCOMPARE(
        Prompt::lastText(),
        QStringLiteral("找不到报表模板文件：%1").arg(folder.filePath(QStringLiteral("Reports/DZList.rls"))));
    QVERIFY(!opened);
  }

  void shippedReaderListPrintsTheRowsWithTitleSumsAndPageNumbers() {
    // The footer's date must read 2024-05-06.
    platform::setWorkstationTodayForTesting(QDate(2024, 5, 6));
    ReportTestModel* model = readers(40, this);
    int pages = 0;
    QString pdf;
    QTemporaryDir folder;
    // Receives the preview dialog, records its page count and saves it as PDF for text inspection.
    setReportWindowHandlerForTesting([&](QDialog& window) {
      auto* preview = qobject_cast<ReportPreview*>(&window);
      QVERIFY(preview);
      pages = preview->pageCount();
      pdf = folder.filePath(QStringLiteral("读者列表.pdf"));
      QVERIFY(preview->saveAsPdf(pdf));
    });
    QVERIFY(RunReportTemplate({sourceRoot(), QStringLiteral("DZList.rls"), model, unitName()}));
    platform::setWorkstationTodayForTesting(QDate());
    QCOMPARE(pages, 2);
    const QString text = pdfText(pdf);
    // The checks include the dwmc prefix on the title, the last code DZ0040, the end date printed
    // as 2027-01-02, the total 40 × 10.5 = 420.00 and both page numbers of the two pages.
    for (const QString& expected :
         {QStringLiteral("测试图书馆读者列表"), QStringLiteral("读者姓名"), QStringLiteral("张三"),
          QStringLiteral("DZ0040"), QStringLiteral("2027-01-02"), QStringLiteral("读者总数：40"),
          QStringLiteral("押金合计：420.00"), QStringLiteral("2024-05-06"), QStringLiteral("第1页 共2页"),
          QStringLiteral("第2页 共2页")})
      QVERIFY2(text.contains(expected), qPrintable(expected + QLatin1Char('\n') + text));
  }

  void previewHandsTheDetailColumnsToTheSheetExport() {
    ReportTestModel* model = readers(2, this);
    // Only row 1 is selected for printing.
    ReportRenderer renderer(
        TemplateFile::load(reportTemplatePath(sourceRoot(), QStringLiteral("DZList.rls"))), model, unitName(),
        QList<int>{1});
    // The request carries the renderer's model, its selected rows and the detail columns of the
    // template.
    const SheetExportRequest request = ReportPreview::sheetExportRequest(renderer, QStringLiteral("DZList"));
    QCOMPARE(request.model, model);
    QCOMPARE(request.rows, QList<int>{1});
    QStringList titles;
    QList<int> columns;
    for (const GridPrintColumn& column : request.columns) {
      titles.append(column.title);
      columns.append(column.column);
    }
    QCOMPARE(titles, (QStringList{"读者编号", "读者条码", "读者姓名", "性别", "工作单位", "办证日期",
                                  "到期日期", "押金", "移动电话"}));
    // Model columns come in order 0 to 8, matching the titles above.
    QCOMPARE(columns, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  }

  void readerPhotoIsDrawnFromItsTaggedBlob_data() {
    QTest::addColumn<char>("tag");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("drawn");
    // Each row gives the tag byte, the format the image is written in and whether it must appear;
    // tags 1 and 2 are drawn, tag 4 and unknown tags are not.
    QTest::newRow("bitmap") << '\x01' << QByteArray("BMP") << true;
    QTest::newRow("JPEG") << '\x02' << QByteArray("JPEG") << true;
    QTest::newRow("metafile") << '\x04' << QByteArray("BMP") << false;
    QTest::newRow("unknown tag") << '\x09' << QByteArray("BMP") << false;
  }
  void readerPhotoIsDrawnFromItsTaggedBlob() {
    QFETCH(char, tag);
    QFETCH(QByteArray, format);
    QFETCH(bool, drawn);
    QImage photo(40, 50, QImage::Format_RGB32);
    photo.fill(Qt::red);
    // Encodes a 40 by 50 red image in memory in the given format.
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(photo.save(&buffer, format.constData()));
    // The Photo cell is the tag byte followed by the image file bytes.
    ReportTestModel model({QStringLiteral("Name"), QStringLiteral("Photo")},
                          {{QStringLiteral("张三"), QByteArray(1, tag) + file}});
    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    picture.text = QStringLiteral("Photo");
    picture.x = 10;
    picture.y = 10;
    picture.width = 20;
    picture.height = 25;
    ReportTemplate report;
    report.bands = {Band{BandKind::Detail, 40, {picture}}};
    const QImage page = ReportRenderer(report, &model, {}).renderPage(0, 100);
    // The sample point is given in millimetres and converted at 100 dpi; strong red with little
    // green means the photo was painted there.
    const QColor centre = page.pixelColor(qRound(30 / 25.4 * 100), qRound(32.5 / 25.4 * 100));
    QCOMPARE(centre.red() > 200 && centre.green() < 60, drawn);
  }

  void gridPrinterPrintsTitleColumnsAndFooter() {
    // The footer's date must read 2024-05-06.
    platform::setWorkstationTodayForTesting(QDate(2024, 5, 6));
    ReportTestModel* model = readers(3, this);
    GridPrintSetup setup;
    setup.title = QStringLiteral("工作量统计表[20240501-20240531]");
    // Each column gives the model column, its title, its width and an optional alignment; column 4
    // (GZDW) is left out, so 第一中学 must not appear.
    setup.columns = {{2, QStringLiteral("读者姓名"), 120}, {7, QStringLiteral("押金"), 60, Qt::AlignRight}};
    setup.margins = QMarginsF(1, 1, 1, 1);
    setup.lineAboveFooter = true;
    ReportRenderer renderer(GridPrinter::buildTemplate(*model, setup), model, {});
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("grid.pdf"));
    renderer.writePdf(pdf);
    platform::setWorkstationTodayForTesting(QDate());
    const QString text = pdfText(pdf);
    for (const QString& expected :
         {QStringLiteral("工作量统计表[20240501-20240531]"), QStringLiteral("读者姓名"),
          QStringLiteral("押金"), QStringLiteral("张三"), QStringLiteral("10.5"),
          QStringLiteral("2024-05-06"), QStringLiteral("第1页 共1页")})
      QVERIFY2(text.contains(expected), qPrintable(expected + QLatin1Char('\n') + text));
    QVERIFY(!text.contains(QStringLiteral("第一中学")));
    // With widths 120 and 60 the built template stays portrait.
    QCOMPARE(renderer.pageLayout().orientation(), QPageLayout::Portrait);

    // Adding a column 900 wide makes buildTemplate switch to landscape.
    setup.columns.append({4, QStringLiteral("工作单位"), 900});
    QCOMPARE(GridPrinter::buildTemplate(*model, setup).orientation, QPageLayout::Landscape);
  }

  void gridMacros_data() {
    QTest::addColumn<QString>("macro");
    QTest::addColumn<QString>("text");
    // & macros become bracketed report fields, and a plain opening bracket is doubled so it prints
    // literally.
    QTest::newRow("date") << "&[Date]"
                          << "[DATE]";
    QTest::newRow("pages") << "第&[Page]页 共&[Pages]页"
                           << "第[PAGE]页 共[PAGES]页";
    QTest::newRow("literal bracket") << "表[1]"
                                     << "表[[1]";
  }
  void gridMacros() {
    QFETCH(QString, macro);
    QFETCH(QString, text);
    QCOMPARE(gridMacrosToReportText(macro), text);
  }

  void designerCreatesAMissingTemplateThroughItsPanel() {
    QTemporaryDir folder;
    // The Reports folder exists but TSTM.rmf does not, so Design opens a designer on an empty
    // template.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Reports")));
    ReportTestModel* model = readers(2, this);
    setReportWindowHandlerForTesting([&](QDialog& window) {
      auto* designer = qobject_cast<TemplateDesigner*>(&window);
      QVERIFY(designer);
      QVERIFY(designer->editor().reportTemplate().bands.isEmpty());
      QVERIFY(designer->editor().addBand(BandKind::Detail));
      designer->select(static_cast<int>(BandKind::Detail), -1);
      const QList<QAction*> actions = designer->findChildren<QAction*>();
      // Finds a designer action by its visible text; null when none matches.
      auto action = [&](const QString& text) {
        for (QAction* candidate : actions)
          if (candidate->text() == text) return candidate;
        return static_cast<QAction*>(nullptr);
      };
      QVERIFY(action(QStringLiteral("添加条码")));
      action(QStringLiteral("添加条码"))->trigger();
      // The ContentEdit field edits the new barcode's text, and typing updates its label in the
      // object tree.
      auto* content = designer->findChild<QLineEdit*>(QStringLiteral("ContentEdit"));
      QVERIFY(content);
      content->clear();
      QTest::keyClicks(content, QStringLiteral("[Code]"));
      QCOMPARE(designer->findChild<QTreeWidget*>()->currentItem()->text(0), QStringLiteral("条码：[Code]"));
      QVERIFY(!designer->previewImage().isNull());
      // A new text object's default text is 文本, as the saved file shows.
      action(QStringLiteral("添加文本"))->trigger();
      // Yes answers the save prompt that closing raises.
      Prompt::scriptAnswers({PromptAnswer::Yes});
      designer->reject();  // closing asks about the changes; Yes saves
      QCOMPARE(Prompt::lastText(), QStringLiteral("报表模板已经修改，需要保存吗？"));
    });
    // Returns true once the designer has closed and saved.
    QVERIFY(RunReportTemplate({folder.path(), QStringLiteral("TSTM.rmf"), model, {}, ReportAction::Design}));
    // The saved file holds the single band with the barcode and then the text object, in the order
    // they were added.
    const ReportTemplate saved = TemplateFile::load(folder.filePath(QStringLiteral("Reports/TSTM.rmf")));
    QCOMPARE(saved.bands.size(), 1);
    QCOMPARE(saved.bands[0].objects.size(), 2);
    QCOMPARE(saved.bands[0].objects[0].kind, ObjectKind::Barcode);
    QCOMPARE(saved.bands[0].objects[0].text, QStringLiteral("[Code]"));
    QCOMPARE(saved.bands[0].objects[1].text, QStringLiteral("文本"));
  }

  void designerCancelKeepsItOpenAndNoLeavesTheFile() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Reports/DZList.rls"));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Reports")));
    QVERIFY(QFile::copy(QFINDTESTDATA("../../Reports/DZList.rls"), path));
    const QByteArray before = [&] {
      QFile file(path);
      file.open(QIODevice::ReadOnly);
      return file.readAll();
    }();
    setReportWindowHandlerForTesting([&](QDialog& window) {
      auto* designer = qobject_cast<TemplateDesigner*>(&window);
      // Makes an unsaved change so that closing prompts.
      designer->editor().setBandHeight(BandKind::Detail, 9);
      designer->show();
      // The first close, answered Cancel, keeps the designer visible; the second, answered No,
      // closes it without saving.
      Prompt::scriptAnswers({PromptAnswer::Cancel, PromptAnswer::No});
      designer->reject();
      QVERIFY(designer->isVisible());
      designer->reject();
      QVERIFY(!designer->isVisible());
    });
    ReportTestModel* model = readers(2, this);
    QVERIFY(RunReportTemplate(
        {folder.path(), QStringLiteral("DZList.rls"), model, unitName(), ReportAction::Design}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // After No the file's bytes are unchanged.
    QCOMPARE(file.readAll(), before);
  }
};

QTEST_MAIN(TestReportTemplate)
#include "tst_reporttemplate.moc"
