#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include "platform/report/ReportRenderer.h"
#include "platform/report/TemplateFile.h"

using report::BandKind;

// The statistic templates shipped in Reports/: each reads, prints the library's name in its
// title, the period where its window sets one, and "合        计" with sums under its rows.
class TestStatisticTemplates : public QObject {
  Q_OBJECT

 private slots:
  // Every column title fits its box, on as many lines as the box holds: no title runs into
  // the next one on paper. So does the footer's fixed text.
  void titlesFitTheirColumns_data() { shippedTemplate_data(); }
  void titlesFitTheirColumns() {
    QFETCH(QString, file);
    const report::ReportTemplate loaded = report::TemplateFile::load(QFINDTESTDATA("../../Reports/" + file));
    // Measured at a printer's resolution, in millimetres as the template gives them.
    QImage paper(10, 10, QImage::Format_RGB32);
    const double dotsPerMillimetre = 600 / 25.4;
    paper.setDotsPerMeterX(qRound(dotsPerMillimetre * 1000));
    paper.setDotsPerMeterY(qRound(dotsPerMillimetre * 1000));
    for (const BandKind kind : {BandKind::ColumnHeader, BandKind::Summary}) {
      for (const report::ReportObject& object : loaded.band(kind)->objects) {
        if (object.kind != report::ObjectKind::Text || object.text.contains(QLatin1Char('['))) continue;
        QFont font(object.font.family.isEmpty() ? report::defaultReportFontFamily() : object.font.family);
        font.setPointSizeF(object.font.pointSize);
        font.setBold(object.font.bold);
        const QFontMetricsF metrics(font, &paper);
        const double inset = 0.5;  // the renderer's, on either side
        const QRectF box(0, 0, (object.width - 2 * inset) * dotsPerMillimetre,
                         object.height * dotsPerMillimetre);
        const QRectF needed = metrics.boundingRect(
            box, int(object.alignment) | (object.wordWrap ? Qt::TextWordWrap : 0), object.text);
        QVERIFY2(needed.width() <= box.width() + 0.5 && needed.height() <= box.height() + 0.5,
                 qPrintable(QStringLiteral("%1 does not fit %2 x %3 mm")
                                .arg(object.text)
                                .arg(object.width)
                                .arg(object.height)));
      }
    }
  }

  void shippedTemplate_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("printsPeriod");
    QTest::addColumn<QString>("summed");
    // What the window's footers sum, and nothing else (a sum of unit prices means nothing).
    QTest::addColumn<QStringList>("footerSums");
    const QStringList composite{"qckcsl", "qcjysl", "rksl",   "dssl",  "zxsl",
                                "jcsl",   "ghsl",   "qmkcsl", "qmjysl"};
    const QStringList decrease{"dssl", "dsje", "zxsl", "zxje"};
    QTest::newRow("book composite") << "TSZHTJB.rls" << true << "qmkcsl" << composite;
    QTest::newRow("periodical composite") << "QKZHTJB.rls" << true << "qmjysl" << composite;
    QTest::newRow("new books") << "TSXZTJB.rls" << true << "je" << QStringList{"sl", "je"};
    QTest::newRow("new periodicals") << "QKXZTJB.rls" << true << "sl" << QStringList{"sl", "je"};
    QTest::newRow("fewer books") << "TSJSTJB.rls" << true << "zxje" << decrease;
    QTest::newRow("fewer periodicals") << "QKJSTJB.rls" << true << "dssl" << decrease;
    QTest::newRow("overdue books") << "TSCQJYTJ.rls" << true << "JCSL" << QStringList{"JCSL"};
    QTest::newRow("overdue periodicals") << "QKCQJYTJ.rls" << true << "JCSL" << QStringList{"JCSL"};
    QTest::newRow("book holdings") << "TSGCSLTJB.rls" << false << "gcsl" << QStringList{"gczl", "gcsl"};
    QTest::newRow("periodical holdings") << "QKGCSLTJB.rls" << false << "gczl" << QStringList{"gczl", "gcsl"};
  }
  void shippedTemplate() {
    QFETCH(QString, file);
    QFETCH(bool, printsPeriod);
    QFETCH(QString, summed);
    const report::ReportTemplate loaded = report::TemplateFile::load(QFINDTESTDATA("../../Reports/" + file));
    QStringList titleTexts;
    for (const report::ReportObject& object : loaded.band(BandKind::Title)->objects)
      titleTexts.append(object.text);
    QVERIFY(titleTexts.join(QString()).contains(QStringLiteral("[dwmc]")));
    QCOMPARE(titleTexts.join(QString()).contains(QStringLiteral("[cxrq]")), printsPeriod);
    QStringList summaryTexts;
    for (const report::ReportObject& object : loaded.band(BandKind::Summary)->objects)
      summaryTexts.append(object.text);
    QVERIFY(summaryTexts.contains(QStringLiteral("合        计")));
    QVERIFY(summaryTexts.join(QString()).contains(QStringLiteral("[SUM(%1)").arg(summed)));
    QFETCH(QStringList, footerSums);
    QStringList sums;
    static const QRegularExpression sum(QStringLiteral("\\[SUM\\(([^)]+)\\)"));
    for (auto match = sum.globalMatch(summaryTexts.join(QString())); match.hasNext();)
      sums.append(match.next().captured(1));
    QCOMPARE(sums, footerSums);
  }
};

QTEST_MAIN(TestStatisticTemplates)
#include "tst_statistictemplates.moc"
