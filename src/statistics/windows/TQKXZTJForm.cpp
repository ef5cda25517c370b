/*
 * Declares the new-periodicals statistics window. kind() hands increaseForm the periodical
 * caption, its texts and the issue columns, together with periodicalStockChanges(). Both the
 * constructor and the M_QKZJTJ factory build from that kind.
 */
#include "statistics/windows/TQKXZTJForm.h"

#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/windows/StockChangeForms.h"

namespace statistics {

StatisticsFormKind TQKXZTJForm::kind() {
  // Only the quantity (数量) and amount (金额) columns total. Year, issue, publication date and price
  // show per line with no footer.
  return increaseForm(
      {QStringLiteral("新增期刊统计表"),
       QStringLiteral("QKXZTJB.rls"),
       QStringLiteral("期刊编号"),
       QStringLiteral("期刊"),
       {statisticsColumn(QStringLiteral("QKND"), QStringLiteral("年度")),
        statisticsColumn(QStringLiteral("QKQH"), QStringLiteral("期号")),
        statisticsColumn(QStringLiteral("CBRQ"), QStringLiteral("出版日期")),
        statisticsColumn(QStringLiteral("sl"), QStringLiteral("数量"), platform::ColumnFooter::sum()),
        statisticsColumn(QStringLiteral("jg"), QStringLiteral("价格")),
        statisticsColumn(QStringLiteral("je"), QStringLiteral("金额"), platform::ColumnFooter::sum())}},
      periodicalStockChanges());
}

TQKXZTJForm::TQKXZTJForm(const shell::ProgramValues& values, QWidget* parent)
    : StatisticsForm(values, kind(), parent) {}

void TQKXZTJForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_QKZJTJ"), [](const shell::ProgramValues& values) { return new TQKXZTJForm(values); });
}

}  // namespace statistics
