#include <QTest>

#include "GridTestModel.h"
#include "platform/grid/DisplayFormat.h"
#include "platform/grid/FooterTotals.h"

using platform::ColumnFooter;
using platform::DisplayFormat;
using platform::FooterTotals;

class TestGridFormat : public QObject {
  Q_OBJECT

 private slots:
  void numbers_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.## one decimal") << "0.##" << 2.5 << "2.5";
    QTest::newRow("0.## whole number") << "0.##" << 2.0 << "2";
    QTest::newRow("0.## rounds the decimal half up") << "0.##" << 2.345 << "2.35";
    QTest::newRow("0.## rounds down") << "0.##" << 2.344 << "2.34";
    QTest::newRow("0.## carries into the integer") << "0.##" << 9.999 << "10";
    QTest::newRow("0.## negative") << "0.##" << -2.345 << "-2.35";
    QTest::newRow("0.## small negative is zero") << "0.##" << -0.001 << "0";
    QTest::newRow("0.## below one") << "0.##" << 0.05 << "0.05";
    QTest::newRow("0.## large") << "0.##" << 123456789.125 << "123456789.13";
    QTest::newRow("0.## float sum noise") << "0.##" << (0.1 + 0.2) << "0.3";
    QTest::newRow("0.00 keeps zeros") << "0.00" << 2.0 << "2.00";
    QTest::newRow("0 rounds to whole") << "0" << 2.5 << "3";
    QTest::newRow("thousands") << "#,##0.00" << 1234567.891 << "1,234,567.89";
    QTest::newRow("tiny") << "0.##" << 1e-20 << "0";
  }
  void numbers() {
    QFETCH(QString, pattern);
    QFETCH(double, number);
    QFETCH(QString, text);
    QCOMPARE(DisplayFormat(pattern).format(number), text);
  }

  void values_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("formatted");
    QTest::addColumn<QString>("text");
    QTest::newRow("double") << QVariant(2.345) << true << "2.35";
    QTest::newRow("integer") << QVariant(7) << true << "7";
    QTest::newRow("numeric text (PostgreSQL numeric)") << QVariant(QStringLiteral("12.50")) << true << "12.5";
    QTest::newRow("plain text") << QVariant(QStringLiteral("abc")) << false << "";
    QTest::newRow("null") << QVariant() << false << "";
    QTest::newRow("empty text") << QVariant(QString()) << false << "";
  }
  void values() {
    QFETCH(QVariant, value);
    QFETCH(bool, formatted);
    QFETCH(QString, text);
    const DisplayFormat format(QStringLiteral("0.##"));
    QCOMPARE(format.canFormat(value), formatted);
    QCOMPARE(format.format(value), text);
  }

  void footers_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<qlonglong>("count");
    // Prices: 2.5, null, "", 3.25, " ", 4 — the count passes over the three empty cells.
    QTest::newRow("all rows") << ""
                              << "9.75" << 3LL;
    QTest::newRow("filtered") << "甲"
                              << "5.75" << 2LL;
    QTest::newRow("filtered to empty cells only") << "乙"
                                                  << "0" << 0LL;
  }
  void footers() {
    QFETCH(QString, filter);
    QFETCH(QString, sum);
    QFETCH(qlonglong, count);
    GridTestModel model({QStringLiteral("Name"), QStringLiteral("Price")},
                        {{QStringLiteral("甲一"), 2.5},
                         {QStringLiteral("乙一"), QVariant()},
                         {QStringLiteral("乙二"), QString()},
                         {QStringLiteral("甲二"), 3.25},
                         {QStringLiteral("乙三"), QStringLiteral(" ")},
                         {QStringLiteral("丙"), 4}});
    if (!filter.isEmpty()) model.setColumnFilters({{0, filter}});
    const DisplayFormat format(QStringLiteral("0.##"));
    QCOMPARE(FooterTotals::text(model, 1, ColumnFooter::sum(), format), sum);
    QCOMPARE(FooterTotals::value(model, 1, ColumnFooter::count()).toLongLong(), count);
    QCOMPARE(FooterTotals::text(model, 0, ColumnFooter::fixedText(QStringLiteral("合        计")), format),
             QStringLiteral("合        计"));
  }
};

QTEST_GUILESS_MAIN(TestGridFormat)
#include "tst_gridformat.moc"
