#include <QTest>

#include "platform/report/TemplateFile.h"

using report::BandKind;

// The statistic templates shipped in Reports/: each reads, prints the library's name in its
// title, the period where its window sets one, and "合        计" with sums under its rows.
class TestStatisticTemplates : public QObject {
  Q_OBJECT

 private slots:
  void shippedTemplate_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("printsPeriod");
    QTest::addColumn<QString>("summed");
    QTest::newRow("book composite") << "TSZHTJB.rls" << true << "qmkcsl";
    QTest::newRow("periodical composite") << "QKZHTJB.rls" << true << "qmjysl";
    QTest::newRow("new books") << "TSXZTJB.rls" << true << "je";
    QTest::newRow("new periodicals") << "QKXZTJB.rls" << true << "sl";
    QTest::newRow("fewer books") << "TSJSTJB.rls" << true << "zxje";
    QTest::newRow("fewer periodicals") << "QKJSTJB.rls" << true << "dssl";
    QTest::newRow("overdue books") << "TSCQJYTJ.rls" << true << "JCSL";
    QTest::newRow("overdue periodicals") << "QKCQJYTJ.rls" << true << "JCSL";
    QTest::newRow("book holdings") << "TSGCSLTJB.rls" << false << "gcsl";
    QTest::newRow("periodical holdings") << "QKGCSLTJB.rls" << false << "gczl";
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
  }
};

QTEST_MAIN(TestStatisticTemplates)
#include "tst_statistictemplates.moc"
