/*
 * Declares the reduced-books statistics window. kind() gives decreaseForm the book caption, its
 * texts and the four loss and withdrawal columns, paired with bookStockChanges(). The constructor
 * and the M_TSJSQKTJ factory both use that kind.
 */
#include "statistics/windows/TTSJSTJBForm.h"

#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/windows/StockChangeForms.h"

namespace statistics {

StatisticsFormKind TTSJSTJBForm::kind() {
  // A single summed footer is shared by all four columns below.
  const platform::ColumnFooter sum = platform::ColumnFooter::sum();
  // Unlike the periodical version, there are no year, issue or price columns. Only the lost and
  // withdrawn quantities and amounts are listed, and each is totalled.
  return decreaseForm({QStringLiteral("减少图书统计表"),
                       QStringLiteral("TSJSTJB.rls"),
                       QStringLiteral("图书编号"),
                       QStringLiteral("图书"),
                       {statisticsColumn(QStringLiteral("dssl"), QStringLiteral("丢失数量"), sum),
                        statisticsColumn(QStringLiteral("dsje"), QStringLiteral("丢失金额"), sum),
                        statisticsColumn(QStringLiteral("zxsl"), QStringLiteral("注销数量"), sum),
                        statisticsColumn(QStringLiteral("zxje"), QStringLiteral("注销金额"), sum)}},
                      bookStockChanges());
}

TTSJSTJBForm::TTSJSTJBForm(const shell::ProgramValues& values, QWidget* parent)
    : StatisticsForm(values, kind(), parent) {}

void TTSJSTJBForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(QStringLiteral("M_TSJSQKTJ"), [](const shell::ProgramValues& values) {
    return new TTSJSTJBForm(values);
  });
}

}  // namespace statistics
