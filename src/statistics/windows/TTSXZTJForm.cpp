/*
 * Declares the new-books statistics window. kind() hands increaseForm the book caption, its texts
 * and the author, publisher and date columns, paired with bookStockChanges(). The constructor and
 * the M_TSZJQKTJ factory both build from that kind.
 */
#include "statistics/windows/TTSXZTJForm.h"

#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/windows/StockChangeForms.h"

namespace statistics {

StatisticsFormKind TTSXZTJForm::kind() {
  // Only quantity (数量) and amount (金额) are summed. Author, publisher, publication date and price
  // show per line, in place of the year and issue columns the periodical version has.
  return increaseForm(
      {QStringLiteral("新增图书统计表"),
       QStringLiteral("TSXZTJB.rls"),
       QStringLiteral("图书编号"),
       QStringLiteral("图书"),
       {statisticsColumn(QStringLiteral("ZZMC"), QStringLiteral("作者名称")),
        statisticsColumn(QStringLiteral("CBSMC"), QStringLiteral("出版社")),
        statisticsColumn(QStringLiteral("CBRQ"), QStringLiteral("出版日期")),
        statisticsColumn(QStringLiteral("sl"), QStringLiteral("数量"), platform::ColumnFooter::sum()),
        statisticsColumn(QStringLiteral("jg"), QStringLiteral("价格")),
        statisticsColumn(QStringLiteral("je"), QStringLiteral("金额"), platform::ColumnFooter::sum())}},
      bookStockChanges());
}

TTSXZTJForm::TTSXZTJForm(const shell::ProgramValues& values, QWidget* parent)
    : StatisticsForm(values, kind(), parent) {}

void TTSXZTJForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(QStringLiteral("M_TSZJQKTJ"), [](const shell::ProgramValues& values) {
    return new TTSXZTJForm(values);
  });
}

}  // namespace statistics
