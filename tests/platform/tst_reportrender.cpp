/*
 * Exercises report rendering end to end. Templates built in code are fed to ReportRenderer
 * together with a two-book model and a variable provider. The output is checked as PDF text and
 * decoded barcodes through the external pdftotext, pdftoppm and zbarimg tools called via runTool,
 * or as raster pages and lists of placed bands. FieldText expansion is tested on its own against a
 * set workstation date, and BarcodePainter::encode is called directly for the case that cannot be
 * encoded. Label sheets and band flow are checked by the origin, kind and position of the bands
 * each page holds.
 */
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "PdfText.h"
#include "ReportTestModel.h"
#include "platform/Clock.h"
#include "platform/report/BarcodePainter.h"
#include "platform/report/FieldText.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/TemplateFile.h"

using namespace report;

namespace {

// Sets geometry and text only; every other field keeps its default, so each test states just what
// it relies on.
ReportObject textObject(double x, double y, double width, double height, const QString& text) {
  ReportObject object;
  object.x = x;
  object.y = y;
  object.width = width;
  object.height = height;
  object.text = text;
  return object;
}

// Starts from a 60 by 15 text object, then switches its kind and symbology.
ReportObject barcodeObject(double x, double y, const QString& text, Symbology symbology) {
  ReportObject object = textObject(x, y, 60, 15, text);
  object.kind = ObjectKind::Barcode;
  object.symbology = symbology;
  object.font.pointSize = 8;
  return object;
}

VariableProvider libraryVariables() {
  // Answers only dwmc and cxrq; any other name gets an invalid QVariant, and the expansion rows
  // show such a bracketed name staying in the text.
  return [](const QString& name) -> QVariant {
    if (name == QLatin1String("dwmc")) return QStringLiteral("测试图书馆");
    if (name == QLatin1String("cxrq")) return QStringLiteral("2024年01月01日 至 2024年01月31日");
    return {};
  };
}

ReportTestModel* bookModel(QObject* parent) {
  // Row 0 is TS000123 and row 1 is TS000124; their KCZL values sum to 5 and their JG values to
  // 42.75.
  return new ReportTestModel(
      {QStringLiteral("BarCode"), QStringLiteral("Name"), QStringLiteral("KCZL"), QStringLiteral("JG")},
      {{QStringLiteral("TS000123"), QStringLiteral("三国演义"), 3, 12.5},
       {QStringLiteral("TS000124"), QStringLiteral("红楼梦"), 2, 30.25}},
      parent);
}

}  // namespace

class TestReportRender : public QObject {
  Q_OBJECT

 private slots:
  void pdfCarriesChineseTextFieldsVariablesAndBarcode_data() {
    // Passed as int so the test data column needs no metatype for Symbology.
    QTest::addColumn<int>("symbology");
    QTest::newRow("Code 128") << static_cast<int>(Symbology::Code128);
    QTest::newRow("Code 39") << static_cast<int>(Symbology::Code39);
  }
  void pdfCarriesChineseTextFieldsVariablesAndBarcode() {
    QFETCH(int, symbology);
    ReportTemplate report;
    Band title{
        BandKind::Title, 15, {textObject(0, 0, 150, 10, QStringLiteral("[dwmc]图书条码 工作日金额页"))}};
    title.objects[0].font.pointSize = 16;
    Band detail{BandKind::Detail,
                30,
                {textObject(0, 0, 60, 8, QStringLiteral("书名：[Name]")),
                 barcodeObject(70, 0, QStringLiteral("[BarCode]"), static_cast<Symbology>(symbology))}};
    report.bands = {title, detail};
    ReportTestModel* model = bookModel(this);
    // Only row 0 is printed, so the detail band appears once with 三国演义, and 红楼梦 must be absent
    // from the PDF.
    ReportRenderer renderer(report, model, libraryVariables(), QList<int>{0});

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("条码.pdf"));
    renderer.writePdf(pdf);
    // With "-" as the output name pdftotext writes the text to standard output, which runTool
    // returns.
    const QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Ideographs that share a glyph with a radical in some CJK fonts copy back as themselves.
    QVERIFY2(text.contains(QStringLiteral("测试图书馆图书条码 工作日金额页")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("书名：三国演义")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("红楼梦")));

    // Rasterises at 200 dpi; with the "page" prefix pdftoppm names the first page page-1.png,
    // which zbarimg then reads.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                         pdf, folder.filePath("page")});
    const QString decoded =
        runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), folder.filePath("page-1.png")});
    // zbarimg prints each symbol as its type, a colon and its data, so the expected string checks
    // both the symbology and row 0's code.
    const QString expected = symbology == static_cast<int>(Symbology::Code39)
                                 ? QStringLiteral("CODE-39:TS000123")
                                 : QStringLiteral("CODE-128:TS000123");
    QCOMPARE(decoded.trimmed(), expected);
  }

  void renderedImageBarcodeDecodes() {
    ReportTemplate report;
    report.bands = {
        Band{BandKind::Detail, 20, {barcodeObject(10, 2, QStringLiteral("[BarCode]"), Symbology::Code128)}}};
    ReportTestModel* model = bookModel(this);
    // Selecting row 1 alone puts TS000124 on the single page; no variables are supplied.
    ReportRenderer renderer(report, model, {}, QList<int>{1});
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("page.png"));
    QVERIFY(renderer.renderPage(0, 150).save(png));
    QCOMPARE(runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}).trimmed(),
             QStringLiteral("CODE-128:TS000124"));
  }

  void valueThatCannotBeEncodedGivesNoBars() {
    // Code 39 cannot carry these Chinese characters, so encode gives no bars and a non-empty
    // error, while Code 128 accepts the hyphen in TS-1.
    QVERIFY(BarcodePainter::encode(Symbology::Code39, QStringLiteral("图书")).bars.isEmpty());
    QVERIFY(!BarcodePainter::encode(Symbology::Code39, QStringLiteral("图书")).error.isEmpty());
    QVERIFY(!BarcodePainter::encode(Symbology::Code128, QStringLiteral("TS-1")).bars.isEmpty());
  }

  void textExpansion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Field names match in any case, unlike the variable names two rows below.
    QTest::newRow("field, any case") << "[name]/[NAME]"
                                     << "三国演义/三国演义";
    QTest::newRow("variables") << "[dwmc] [cxrq]"
                               << "测试图书馆 2024年01月01日 至 2024年01月31日";
    QTest::newRow("variable names are exact") << "[DWMC]"
                                              << "[DWMC]";
    QTest::newRow("unknown stays") << "[nosuch]"
                                   << "[nosuch]";
    // Sums run over the printed rows 0 and 1: 3 + 2 = 5 and 12.5 + 30.25 = 42.75.
    QTest::newRow("sum over printed rows") << "[SUM(KCZL)] [SUM(JG)]"
                                           << "5 42.75";
    // 42.75 shown with one decimal gives 42.8.
    QTest::newRow("sum with format") << "[SUM(JG):0.0]"
                                     << "42.8";
    // 0.00 pads to two decimals and 0.## drops trailing zeros, so 12.5 stays 12.5 and the whole
    // number 3 becomes 3.00.
    QTest::newRow("number formats") << "[JG:0.00] [JG:0.##] [KCZL:0.00]"
                                    << "12.50 12.5 3.00";
    // These values come from the PrintPosition passed in textExpansion.
    QTest::newRow("page, count, line") << "[PAGE]/[PAGES] [COUNT] [LINE]"
                                       << "2/3 2 1";
    QTest::newRow("date") << "[DATE:yyyy年MM月dd日]"
                          << "2024年03月05日";
    // A doubled opening bracket yields one literal bracket; the unclosed [Name at the end is
    // copied unchanged.
    QTest::newRow("literal bracket") << "[[Name] [Name"
                                     << "[Name] [Name";
  }
  void textExpansion() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Sets today to 2024-03-05 for the DATE row; the null date at the end returns to the real
    // clock.
    platform::setWorkstationTodayForTesting(QDate(2024, 3, 5));
    ReportTestModel* model = bookModel(this);
    // Rows 0 and 1 feed the sums, while field values come from row 0, as the Name rows show.
    FieldText fields(model, {0, 1}, libraryVariables());
    QCOMPARE(fields.expand(text, PrintPosition{0, 1, 2, 3}), expected);
    platform::setWorkstationTodayForTesting(QDate());
  }

  void labelSheetPlacesLabelsAcrossThenDown() {
    ReportTemplate report;
    report.margins = QMarginsF(8, 12, 8, 12);
    report.labels = true;
    // The label origins step 60 + 5 = 65 mm across and 30 + 4 = 34 mm down from the 8, 12 margin
    // corner, giving x 8, 73, 138 and y 12, 46.
    report.label = LabelLayout{3, 2, 60, 30, 5, 4};
    report.bands = {Band{BandKind::Detail, 30, {textObject(0, 0, 60, 8, QStringLiteral("[Name]"))}}};
    QList<QVariantList> rows;
    // Eight labels on a three by two sheet fill page 1 with six and leave two for page 2.
    for (int i = 1; i <= 8; ++i) rows.append(QVariantList{QStringLiteral("L%1").arg(i)});
    ReportTestModel model({QStringLiteral("Name")}, rows);
    ReportRenderer renderer(report, &model, {});
    QCOMPARE(renderer.pageCount(), 2);
    QCOMPARE(renderer.page(0).size(), 6);
    QCOMPARE(renderer.page(1).size(), 2);
    const QList<QPointF> expected = {{8, 12}, {73, 12}, {138, 12}, {8, 46}, {73, 46}, {138, 46}};
    for (int slot = 0; slot < 6; ++slot) {
      QCOMPARE(renderer.page(0).at(slot).origin, expected.at(slot));
      QCOMPARE(renderer.page(0).at(slot).position.row, slot);
    }
    // Row 7, the eighth label, is slot 1 on page 2 and so sits in the top row's middle column.
    QCOMPARE(renderer.page(1).at(1).origin, QPointF(73, 12));
    QCOMPARE(renderer.page(1).at(1).position.row, 7);

    // The ink of label 5 (second row, middle column) lies inside its cell on the rendered page.
    const QImage page = renderer.renderPage(0, 100);
    // Converts millimetres to pixels at the 100 dpi passed to renderPage.
    const auto dots = [](double mm) { return qRound(mm / 25.4 * 100); };
    // True when any pixel in the millimetre box is darker than mid grey; the box excludes its
    // right and bottom edges.
    auto inked = [&](double left, double top, double width, double height) {
      for (int y = dots(top); y < dots(top + height); ++y)
        for (int x = dots(left); x < dots(left + width); ++x)
          if (qGray(page.pixel(x, y)) < 128) return true;
      return false;
    };
    QVERIFY(inked(73, 46, 60, 8));
    // The second row ends at 46 + 30 = 76 mm, so everything from 80 mm down must stay blank.
    QVERIFY(!inked(8, 80, 190, 30));   // nothing below the second row
    // Column one ends at 8 + 60 = 68 mm and column two starts at 73, so the box from 68.5 to 72.5
    // lies inside the gap.
    QVERIFY(!inked(68.5, 12, 4, 60));  // nothing in the gap between columns
  }

  void bandsFlowOverPagesWithHeadersFootersAndSummary() {
    ReportTemplate report;
    report.pageSize = QPageSize::Custom;
    report.customSize = QSizeF(100, 100);
    report.margins = QMarginsF(5, 5, 5, 5);
    report.bands = {Band{BandKind::Title, 10, {}},       Band{BandKind::PageHeader, 5, {}},
                    Band{BandKind::ColumnHeader, 5, {}}, Band{BandKind::Detail, 10, {}},
                    Band{BandKind::Summary, 8, {}},      Band{BandKind::PageFooter, 10, {}}};
    QList<QVariantList> rows;
    for (int i = 0; i < 13; ++i) rows.append(QVariantList{i});
    ReportTestModel model({QStringLiteral("N")}, rows);
    ReportRenderer renderer(report, &model, {});
    // Page 1: 5 + title 10 + headers 10 = 25, details up to 85 (footer from 85): 6 rows.
    // Page 2: headers to 15, 7 rows to 85; summary does not fit; page 3: headers and summary.
    QCOMPARE(renderer.pageCount(), 3);
    // Lists the kinds of the bands placed on one page, in placement order.
    auto kinds = [&](int index) {
      QList<BandKind> list;
      for (const auto& placed : renderer.page(index)) list.append(placed.band->kind);
      return list;
    };
    QCOMPARE(kinds(0).count(BandKind::Detail), 6);
    QCOMPARE(kinds(0).first(), BandKind::Title);
    QCOMPARE(kinds(1).count(BandKind::Detail), 7);
    QCOMPARE(kinds(1).count(BandKind::Title), 0);
    // Page 3 holds only the repeated headers, the summary that did not fit on page 2 and the
    // footer, since 6 + 7 rows already cover all 13.
    QCOMPARE(kinds(2), (QList<BandKind>{BandKind::PageHeader, BandKind::ColumnHeader, BandKind::Summary,
                                        BandKind::PageFooter}));
    // The footer is the last band on page 1, placed at 100 - 5 - 10 = 85 mm.
    QCOMPARE(renderer.page(0).last().origin.y(), 85.0);
    // Placed bands carry the final page count, here 3 on the last page.
    QCOMPARE(renderer.page(2).last().position.pageCount, 3);
  }

  void emptyModelStillGivesOnePage() {
    ReportTemplate report;
    report.bands = {Band{BandKind::Title, 10, {}}, Band{BandKind::Detail, 10, {}}};
    ReportTestModel model({QStringLiteral("N")}, {});
    // With no rows, both band mode and label mode still yield one page.
    QCOMPARE(ReportRenderer(report, &model, {}).pageCount(), 1);
    report.labels = true;
    QCOMPARE(ReportRenderer(report, &model, {}).pageCount(), 1);
  }
};

QTEST_MAIN(TestReportRender)
#include "tst_reportrender.moc"
