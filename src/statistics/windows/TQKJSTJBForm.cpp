/*
 * Declares the reduced-periodicals statistics window. kind() fills in decreaseForm's description
 * with a caption, its texts and the issue columns, and pairs it with periodicalStockChanges(). The
 * constructor and the factory registered under M_QLJSQKTJ both build from that kind.
 */
#include "statistics/windows/TQKJSTJBForm.h"

#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/windows/StockChangeForms.h"

namespace statistics {

StatisticsFormKind TQKJSTJBForm::kind() {
  // A single summed footer is shared by the four quantity and amount columns.
  const platform::ColumnFooter sum = platform::ColumnFooter::sum();
  // Year, issue and price have no footer, because a total of them would mean nothing. The lost
  // quantity and amount (丢失) and the withdrawn quantity and amount (注销) are each summed.
  return decreaseForm({QStringLiteral("减少期刊统计表"),
                       QStringLiteral("QKJSTJB.rls"),
                       QStringLiteral("期刊号"),
                       QStringLiteral("期刊"),
                       {statisticsColumn(QStringLiteral("QKND"), QStringLiteral("年度")),
                        statisticsColumn(QStringLiteral("QKQH"), QStringLiteral("期号")),
                        statisticsColumn(QStringLiteral("jg"), QStringLiteral("价格")),
                        statisticsColumn(QStringLiteral("dssl"), QStringLiteral("丢失数量"), sum),
                        statisticsColumn(QStringLiteral("dsje"), QStringLiteral("丢失金额"), sum),
                        statisticsColumn(QStringLiteral("zxsl"), QStringLiteral("注销数量"), sum),
                        statisticsColumn(QStringLiteral("zxje"), QStringLiteral("注销金额"), sum)}},
                      periodicalStockChanges());
}

TQKJSTJBForm::TQKJSTJBForm(const shell::ProgramValues& values, QWidget* parent)
    : StatisticsForm(values, kind(), parent) {}

void TQKJSTJBForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(QStringLiteral("M_QLJSQKTJ"), [](const shell::ProgramValues& values) {
    return new TQKJSTJBForm(values);
  });
}

}  // namespace statistics
