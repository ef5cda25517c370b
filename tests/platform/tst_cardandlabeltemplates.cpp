/*
 * Loads the shipped card and label templates from the staged program folder and renders them with
 * ReportRenderer, or opens them with RunReportTemplate. The renderers run over ReportTestModel
 * rows that the readers() and books() helpers build. The PDF is then checked with command-line
 * tools through runTool: pdftotext gives the text of the whole file or of one area, pdftoppm
 * rasterises pages at kDotsPerInch, and zbarimg decodes the bars. The sheet constants and dots()
 * tie millimetres in the template to pixels in those images. Windows that RunReportTemplate opens
 * go to the lambda set with setReportWindowHandlerForTesting. init() and cleanup() reset that
 * handler and the Prompt scripting around every test.
 */
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "PdfText.h"
#include "ReportTestModel.h"
#include "platform/prompt/Prompt.h"
#include "platform/report/ReportNames.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportWindows.h"
#include "platform/report/RunReportTemplate.h"
#include "platform/report/TemplateFile.h"

using namespace report;

// The library card templates and the book label sheet as the program folder ships them, printed
// to PDF over rows with the reader register's and the book register's column names, and read
// back as a person would: the text copied out of the PDF, the bars through a barcode reader.

namespace {

// One resolution is shared by pdftoppm (-r), pdftotext (-r) and dots(), so a pixel in a rendered
// PNG and a coordinate handed to pdftotext mean the same spot.
constexpr int kDotsPerInch = 300;

// A common A4 sheet of 21 self-adhesive labels (3 across, 7 down, 63.5 × 38.1 mm).
constexpr int kSheetAcross = 3;
constexpr int kSheetDown = 7;
// Offsets in millimetres from the sheet's top-left corner to the first label's top-left corner.
constexpr double kSheetLeft = 7.2;
constexpr double kSheetTop = 15.1;
constexpr double kLabelWidth = 63.5;
constexpr double kLabelHeight = 38.1;
// The pitch across is 2.5 mm more than a label's width, leaving a gap between columns; down the
// sheet the pitch is the label height itself, so rows touch.
constexpr double kLabelPitchAcross = 66.0;

QString stagedProgramFolder() {
  // The folder comes from the STAGED_PROGRAM_DIR macro, so templates are read from where the build
  // stages them.
  return QStringLiteral(STAGED_PROGRAM_DIR);
}

ReportTemplate shippedTemplate(const QString& fileName) {
  // reportTemplatePath resolves the file inside a program folder; the designer test makes a
  // Reports subfolder before calling it on a folder of its own.
  return TemplateFile::load(reportTemplatePath(stagedProgramFolder(), fileName));
}

VariableProvider libraryName() {
  // Only the variable dwmc gets a value, the library's name; every other name gets an invalid
  // QVariant.
  return [](const QString& name) -> QVariant {
    return name == QLatin1String("dwmc") ? QVariant(QStringLiteral("第一中学图书馆")) : QVariant();
  };
}

QByteArray redJpegPhoto() {
  QImage photo(120, 150, QImage::Format_RGB32);
  photo.fill(Qt::red);
  QByteArray file;
  QBuffer buffer(&file);
  buffer.open(QIODevice::WriteOnly);
  photo.save(&buffer, "JPEG");
  // One leading byte of value 2 is put before the JPEG file; the card front test expects this
  // value to come out as a red photo box.
  return QByteArray(1, '\x02') + file;
}

// The reader register's list: the columns of Readers with the category looked up.
ReportTestModel* readers(const QString& firstBarcode, QObject* parent) {
  // Each row below gives its values in this order; row 0 takes the caller's barcode and carries
  // the only photo, and the third reader alone has State 1.
  const QStringList fields{QStringLiteral("ID"),     QStringLiteral("Code"),  QStringLiteral("BarCode"),
                           QStringLiteral("TypeId"), QStringLiteral("Name"),  QStringLiteral("EndRQ"),
                           QStringLiteral("State"),  QStringLiteral("Photo"), QStringLiteral("TypeName")};
  // The model is parented to the caller, so the test object deletes it.
  return new ReportTestModel(
      fields,
      {{17, QStringLiteral("DZ0017"), firstBarcode, 2, QStringLiteral("张晓明"), QDate(2027, 3, 31), 0,
        redJpegPhoto(), QStringLiteral("教师")},
       {18, QStringLiteral("DZ0018"), QStringLiteral("R0018"), 1, QStringLiteral("李四"), QDate(2026, 9, 1),
        0, QVariant(), QStringLiteral("学生")},
       {19, QStringLiteral("DZ0019"), QStringLiteral("R0019"), 1, QStringLiteral("王五"), QDate(2026, 9, 1),
        1, QVariant(), QStringLiteral("学生")}},
      parent);
}

// The book register's list: the columns of TSDA with the class looked up.
ReportTestModel* books(int count, QObject* parent) {
  const QStringList titles{QStringLiteral("红楼梦"), QStringLiteral("中国通史（第一卷）"),
                           QStringLiteral("数据结构与算法分析")};
  QList<QVariantList> rows;
  // For i counting from 0, Code is "TS" with five digits (i = 0 gives TS00001). BarCode is "9787"
  // with six digits (9787000001), except for the third book. The title cycles through titles and
  // CFWZ through 第1书库 to 第3书库.
  for (int i = 0; i < count; ++i)
    rows.append({i + 1, QStringLiteral("TS%1").arg(i + 1, 5, 10, QLatin1Char('0')),
                 // The third as long as a barcode can be, in letters: the densest bars.
                 i == 2 ? QStringLiteral("LIB-BOOK-2024-000003")
                        : QStringLiteral("9787%1").arg(i + 1, 6, 10, QLatin1Char('0')),
                 titles.at(i % titles.size()), QStringLiteral("I24"), QStringLiteral("小说"),
                 QStringLiteral("第%1书库").arg(i % 3 + 1)});
  return new ReportTestModel(
      {QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("BarCode"), QStringLiteral("Name"),
       QStringLiteral("TypeBM"), QStringLiteral("TypeName"), QStringLiteral("CFWZ")},
      rows, parent);
}

int dots(double millimetres) {
  // Millimetres to dots, rounded: 63.5 mm / 25.4 × 300 = 750 dots.
  return qRound(millimetres / 25.4 * kDotsPerInch);
}

// Slots run across, then down. Slot 4 is column 1, row 1: left 7.2 + 66 = 73.2 mm and top 15.1 +
// 38.1 = 53.2 mm. The bottom-right corner is the next position's dot minus one, so cells that
// touch share no pixel.
QRect labelCell(int slot) {
  const double left = kSheetLeft + (slot % kSheetAcross) * kLabelPitchAcross;
  const double top = kSheetTop + (slot / kSheetAcross) * kLabelHeight;
  return QRect(QPoint(dots(left), dots(top)),
               QPoint(dots(left + kLabelWidth) - 1, dots(top + kLabelHeight) - 1));
}

// The PDF's pages as PNG files, page-1.png, page-2.png...
void renderPages(const QString& pdf, const QTemporaryDir& folder) {
  // pdftoppm numbers its output from the "page" prefix, giving page-1.png, page-2.png... in the
  // temporary folder, which is where the tests load them from.
  runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDotsPerInch),
                                       QStringLiteral("-png"), pdf, folder.filePath(QStringLiteral("page"))});
}

QString decodedBarcodes(const QString& png) {
  // zbarimg prints each symbol as "TYPE:data", e.g. "CODE-128:R0017"; -q keeps the summary out,
  // and trimmed() drops the closing newline.
  return runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}).trimmed();
}

// The text of one area of a PDF page, the area in dots at kDotsPerInch.
QString pdfTextIn(const QString& pdf, int page, const QRect& area) {
  // -f and -l keep one page; -r, -x, -y, -W and -H crop it at the same resolution as the PNGs; "-"
  // sends the text to standard output, which runTool returns.
  return runTool(
      QStringLiteral("pdftotext"),
      {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
       QStringLiteral("-r"), QString::number(kDotsPerInch), QStringLiteral("-x"), QString::number(area.x()),
       QStringLiteral("-y"), QString::number(area.y()), QStringLiteral("-W"), QString::number(area.width()),
       QStringLiteral("-H"), QString::number(area.height()), pdf, QStringLiteral("-")});
}

// PDF pages are measured in whole points, so a page may be a dot or two larger than drawn.
bool aboutTheSize(const QImage& page, double widthMm, double heightMm) {
  // A4 is 210 mm, giving 2480 dots at 300 dpi; a page 2481 or 2482 dots wide still passes.
  return std::abs(page.width() - dots(widthMm)) <= 2 && std::abs(page.height() - dots(heightMm)) <= 2;
}

// Matches a spin box by the text of its form label. Only the first QFormLayout found is asked, and
// with no form layout every lookup is null, so nullptr comes back.
QSpinBox* spinBoxCaptioned(QWidget& window, const QString& caption) {
  const auto* form = window.findChild<QFormLayout*>();
  for (QSpinBox* box : window.findChildren<QSpinBox*>()) {
    const auto* label = qobject_cast<QLabel*>(form ? form->labelForField(box) : nullptr);
    if (label && label->text() == caption) return box;
  }
  return nullptr;
}

// Clicks the tool-bar button shown for the action with this object name, going through the widget
// a user would press rather than triggering the action directly.
void clickToolButton(QWidget& window, const QString& actionName) {
  auto* bar = window.findChild<QToolBar*>();
  auto* action = window.findChild<QAction*>(actionName);
  QVERIFY(bar && action);
  QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
}

// A pixel counts as ink when its gray value is below 128; the first inked pixel in no cell returns
// true. With an empty cells list, any ink at all counts as outside.
bool inkedOutside(const QImage& page, const QList<QRect>& cells) {
  for (int y = 0; y < page.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    for (int x = 0; x < page.width(); ++x) {
      if (qGray(line[x]) >= 128) continue;
      const QPoint point(x, y);
      if (std::none_of(cells.begin(), cells.end(), [&](const QRect& cell) { return cell.contains(point); }))
        return true;
    }
  }
  return false;
}

}  // namespace

class TestCardAndLabelTemplates : public QObject {
  Q_OBJECT

 private slots:
  // Prompt answers are scripted as an empty list before each test; cleanup() stops that scripting
  // and removes the window handler.
  void init() { platform::Prompt::scriptAnswers({}); }
  void cleanup() {
    setReportWindowHandlerForTesting({});
    platform::Prompt::stopScripting();
  }

  // The designer writes back everything it reads, so an edited template loses nothing.
  void shippedTemplatesSurviveTheDesignersSave_data() {
    QTest::addColumn<QString>("fileName");
    QTest::newRow("card front") << "TSZZM.rmf";
    QTest::newRow("card back") << "TSZBM.rmf";
    QTest::newRow("book labels") << "TSTM.rmf";
  }
  void shippedTemplatesSurviveTheDesignersSave() {
    QFETCH(QString, fileName);
    const ReportTemplate shipped = shippedTemplate(fileName);
    // The round trip is compared only once the loaded template has its Detail band.
    QVERIFY(shipped.band(BandKind::Detail));
    // Serializing and parsing again must give a template equal to the one loaded, field for field.
    QCOMPARE(TemplateFile::parse(TemplateFile::serialize(shipped)), shipped);
  }

  // The preview says which report it shows, in words, not by the template's file code.
  void previewTitleNamesTheReport() {
    QString title;
    // The handler receives the dialog RunReportTemplate opens and records only its title;
    // QList<int>{0} limits the run to the first reader.
    setReportWindowHandlerForTesting([&](QDialog& window) { title = window.windowTitle(); });
    QVERIFY(RunReportTemplate({stagedProgramFolder(), QStringLiteral("TSZZM.rmf"),
                               readers(QStringLiteral("R0017"), this), libraryName(), ReportAction::Preview,
                               QList<int>{0}}));
    // The title is the preview prefix followed by reportName's name for TSZZM.rmf.
    QCOMPARE(title, QStringLiteral("打印预览 - 借书证正面"));
  }

  // Every template the program ships has its name in words.
  void everyShippedTemplateHasAName() {
    const QDir reports(QDir(stagedProgramFolder()).filePath(QStringLiteral("Reports")));
    const QStringList shipped = reports.entryList(QDir::Files);
    QVERIFY(shipped.contains(QStringLiteral("DZList.rls")));
    for (const QString& fileName : shipped) {
      const QString name = reportName(fileName);
      // A name counts as "in words" when it differs from the file's base name and its first
      // character is U+4E00 or above, the start of the CJK Unified Ideographs block.
      QVERIFY2(name != QFileInfo(fileName).completeBaseName() && name.front().unicode() >= 0x4E00,
               qPrintable(fileName + QStringLiteral(": ") + name));
    }
    // The lookup ignores case in name and extension, so "dzlist.RLS" finds the name of DZList.rls.
    // A file it does not know falls back to its base name, "Other".
    QCOMPARE(reportName(QStringLiteral("dzlist.RLS")), QStringLiteral("读者列表"));
    QCOMPARE(reportName(QStringLiteral("Other.rls")), QStringLiteral("Other"));
  }

  // A librarian whose sheet has another row of labels changes the count in the designer; the
  // sheet's measurements stay as shipped.
  void labelSheetKeepsItsMeasurementsThroughTheDesigner() {
    // The template is copied into a temporary program folder, so the designer's save never touches
    // the staged file.
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Reports")));
    const QString path = reportTemplatePath(folder.path(), QStringLiteral("TSTM.rmf"));
    QVERIFY(QFile::copy(reportTemplatePath(stagedProgramFolder(), QStringLiteral("TSTM.rmf")), path));
    // The handler acts as the librarian. It clicks into the 纵向个数 box, selects its text with
    // Ctrl+A, types 8 and clicks the save tool button. It then rejects the dialog, which closes it
    // with the save already written.
    setReportWindowHandlerForTesting([&](QDialog& window) {
      window.show();
      QSpinBox* down = spinBoxCaptioned(window, QStringLiteral("纵向个数"));
      QVERIFY(down);
      QTest::mouseClick(down, Qt::LeftButton);
      QTest::keyClick(down, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(down, QStringLiteral("8"));
      clickToolButton(window, QStringLiteral("SaveAction"));
      window.reject();
    });
    QVERIFY(RunReportTemplate(
        {folder.path(), QStringLiteral("TSTM.rmf"), books(3, this), libraryName(), ReportAction::Design}));
    // Only label.down may differ from the shipped template; any other field that the save altered
    // would break the equality.
    ReportTemplate expected = shippedTemplate(QStringLiteral("TSTM.rmf"));
    expected.label.down = 8;
    QCOMPARE(TemplateFile::load(path), expected);
  }

  void cardFrontShowsTheReaderAndABarcodeThatScans_data() {
    // Barcodes of letters and digits, of digits only, and of twenty characters.
    QTest::addColumn<QString>("barcode");
    QTest::newRow("letters and digits") << "DZ2024000017";
    QTest::newRow("digits only") << "000123456789";
    QTest::newRow("twenty characters") << "LIB-2024-READER-0017";
  }
  void cardFrontShowsTheReaderAndABarcodeThatScans() {
    QFETCH(QString, barcode);
    ReportTestModel* model = readers(barcode, this);
    // The card front is printed for the current reader only.
    ReportRenderer renderer(shippedTemplate(QStringLiteral("TSZZM.rmf")), model, libraryName(),
                            QList<int>{0});
    // With the row list {0}, only the first reader is printed: one page.
    QCOMPARE(renderer.pageCount(), 1);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("借书证正面.pdf"));
    renderer.writePdf(pdf);

    const QString text = pdfText(pdf);
    // The expiry date 2027-03-31 must print as 2027年03月31日, and the library's name comes from the
    // dwmc variable.
    for (const QString& expected :
         {QStringLiteral("第一中学图书馆"), QStringLiteral("张晓明"), QStringLiteral("DZ0017"),
          QStringLiteral("教师"), QStringLiteral("2027年03月31日"), barcode})
      QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    // 李四 is the second reader, so his absence shows that no row beyond the chosen one was printed.
    QVERIFY(!text.contains(QStringLiteral("李四")));

    renderPages(pdf, folder);
    const QImage card(folder.filePath(QStringLiteral("page-1.png")));
    // A card of the ID-1 size (85.6 × 54 mm), printed landscape.
    QVERIFY(aboutTheSize(card, 85.6, 54));
    // The whole card is decoded; exactly one Code 128 symbol with the reader's barcode must be
    // found.
    QCOMPARE(decodedBarcodes(folder.filePath(QStringLiteral("page-1.png"))),
             QStringLiteral("CODE-128:") + barcode);
    // The photo fills the box at the card's left, under the library's name.
    const QColor photo = card.pixelColor(dots(14), dots(26.5));
    // Red above 200 and green and blue below 60 allow for JPEG's colour shifts while still
    // demanding the red photo.
    QVERIFY2(photo.red() > 200 && photo.green() < 60 && photo.blue() < 60, qPrintable(photo.name()));
  }

  void cardBackPrintsTheRulesOnEveryReadersCard() {
    ReportTestModel* model = readers(QStringLiteral("R0017"), this);
    // With no row list, every row is printed, one card each: three readers give three pages.
    ReportRenderer renderer(shippedTemplate(QStringLiteral("TSZBM.rmf")), model, libraryName());
    QCOMPARE(renderer.pageCount(), 3);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("借书证背面.pdf"));
    renderer.writePdf(pdf);
    // pdftotext ends each page with a form feed; SkipEmptyParts drops the empty piece after the
    // last one.
    const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 3);
    for (const QString& page : pages) {
      QVERIFY2(page.contains(QStringLiteral("借书证使用须知")), qPrintable(page));
      QVERIFY2(page.contains(QStringLiteral("不得转借")), qPrintable(page));
      QVERIFY2(page.contains(QStringLiteral("挂失")), qPrintable(page));
      QVERIFY2(page.contains(QStringLiteral("第一中学图书馆")), qPrintable(page));
    }
  }

  void labelSheetFillsTheSheetsCellsAcrossThenDown() {
    // 22 books, one more than the 21 a sheet holds, so exactly one spills onto a second page.
    ReportTestModel* model = books(kSheetAcross * kSheetDown + 1, this);
    ReportRenderer renderer(shippedTemplate(QStringLiteral("TSTM.rmf")), model, libraryName());
    QCOMPARE(renderer.pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(renderer.pageCount(), 2);
    QCOMPARE(renderer.page(0).size(), kSheetAcross * kSheetDown);
    for (int slot = 0; slot < kSheetAcross * kSheetDown; ++slot) {
      // position.row equals the slot, so rows fill the cells in order, across and then down.
      const ReportRenderer::PlacedBand& label = renderer.page(0).at(slot);
      QCOMPARE(label.position.row, slot);
      // Positions are compared in hundredths of a millimetre after rounding, so double arithmetic
      // cannot fail an exact compare. Slot 5, for example, gives x = 7.2 + 2 × 66 = 139.2 and y =
      // 15.1 + 38.1 = 53.2.
      QCOMPARE(qRound(label.origin.x() * 100),
               qRound((kSheetLeft + (slot % kSheetAcross) * kLabelPitchAcross) * 100));
      QCOMPARE(qRound(label.origin.y() * 100),
               qRound((kSheetTop + (slot / kSheetAcross) * kLabelHeight) * 100));
      QCOMPARE(label.size, QSizeF(kLabelWidth, kLabelHeight));
    }
    QCOMPARE(renderer.page(1).size(), 1);
    // The second page starts again at the first cell.
    QCOMPARE(renderer.page(1).first().origin, renderer.page(0).first().origin);
  }

  void eachLabelScansToItsBookAndShowsItsClassTitleAndLocation() {
    // Three books, the third with the twenty-character barcode.
    ReportTestModel* model = books(3, this);
    ReportRenderer renderer(shippedTemplate(QStringLiteral("TSTM.rmf")), model, libraryName());
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("图书条码.pdf"));
    renderer.writePdf(pdf);
    renderPages(pdf, folder);
    const QImage sheet(folder.filePath(QStringLiteral("page-1.png")));
    // The page must be A4, 210 × 297 mm.
    QVERIFY(aboutTheSize(sheet, 210, 297));

    QList<QRect> cells;
    for (int slot = 0; slot < model->rowCount(); ++slot) {
      const QRect cell = labelCell(slot);
      cells.append(cell);
      const QString png = folder.filePath(QStringLiteral("label-%1.png").arg(slot));
      // Each cell is cut out and decoded on its own, so every label's bars are matched against its
      // own row and not just found somewhere on the sheet.
      QVERIFY(sheet.copy(cell).save(png));
      QCOMPARE(decodedBarcodes(png), QStringLiteral("CODE-128:") + model->value(slot, 2).toString());
      const QString text = pdfTextIn(pdf, 1, cell);
      // Columns 2, 3, 4 and 6 are BarCode, Name, TypeBM and CFWZ.
      for (int column : {2, 3, 4, 6})
        QVERIFY2(text.contains(model->value(slot, column).toString()),
                 qPrintable(model->value(slot, column).toString() + QStringLiteral(" missing in:\n") + text));
    }
    // No ink may fall outside the three used cells, so nothing on a label runs past its edges.
    QVERIFY(!inkedOutside(sheet, cells));
  }

  // A book whose class number matched no class on import has no class to look up: its label
  // says nothing after "分类：" rather than the field's name.
  void labelOfABookWithoutAClassLeavesTheClassEmpty() {
    // TypeBM, TypeName and CFWZ are null, as for a book whose class number found no class.
    ReportTestModel* model = new ReportTestModel(
        {QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("BarCode"), QStringLiteral("Name"),
         QStringLiteral("TypeBM"), QStringLiteral("TypeName"), QStringLiteral("CFWZ")},
        {{1, QStringLiteral("TS00001"), QStringLiteral("9787000001"), QStringLiteral("红楼梦"), QVariant(),
          QVariant(), QVariant()}},
        this);
    ReportRenderer renderer(shippedTemplate(QStringLiteral("TSTM.rmf")), model, libraryName());
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("图书条码.pdf"));
    renderer.writePdf(pdf);
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("分类：")) && text.contains(QStringLiteral("红楼梦")),
             qPrintable(text));
    // Neither a '[' nor the field name TypeBM may appear in place of the missing class.
    QVERIFY2(!text.contains(QLatin1Char('[')) && !text.contains(QStringLiteral("TypeBM")), qPrintable(text));
  }
};

QTEST_MAIN(TestCardAndLabelTemplates)
#include "tst_cardandlabeltemplates.moc"
