/*
 * Checks the footer values of a grid column over a GridTestModel: the sum as text through a
 * DisplayFormat, the count of cells that hold a value, and fixed footer text. Each value is taken
 * only over the rows a column filter leaves.
 */
#include <QTest>

#include "GridTestModel.h"
#include "platform/grid/FooterTotals.h"
#include "platform/model/DisplayFormat.h"

using platform::ColumnFooter;
using platform::DisplayFormat;
using platform::FooterTotals;

class TestGridFormat : public QObject {
  Q_OBJECT

 private slots:
  void footers_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<qlonglong>("count");
    // Prices: 2.5, null, "", 3.25, " ", 4 — the count passes over the three empty cells.
    QTest::newRow("all rows") << ""
                              << "9.75" << 3LL;
    // Filtering Name by 甲 leaves 甲一 and 甲二, so the sum is 2.5 + 3.25 = 5.75 over a count of 2.
    QTest::newRow("filtered") << "甲"
                              << "5.75" << 2LL;
    // 乙 leaves only the null, empty and blank prices, yet the sum still comes back as the text 0,
    // not as an empty string.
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
    // An empty filter sets no filter at all, so every row counts.
    if (!filter.isEmpty()) model.setColumnFilters({{0, filter}});
    const DisplayFormat format(QStringLiteral("0.##"));
    // Column 1 is Price, and 0.## drops trailing zeros, so the sum shows as 9.75, not 9.750.
    QCOMPARE(FooterTotals::text(model, 1, ColumnFooter::sum(), format), sum);
    QCOMPARE(FooterTotals::value(model, 1, ColumnFooter::count()).toLongLong(), count);
    // Fixed text comes back unchanged, inner spaces included, whatever the format or filter.
    QCOMPARE(FooterTotals::text(model, 0, ColumnFooter::fixedText(QStringLiteral("合        计")), format),
             QStringLiteral("合        计"));
  }
};

// QTEST_GUILESS_MAIN builds no GUI application, so nothing here may create a widget.
QTEST_GUILESS_MAIN(TestGridFormat)
#include "tst_gridformat.moc"
