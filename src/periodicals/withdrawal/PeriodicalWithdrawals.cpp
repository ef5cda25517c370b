/*
 * Describes periodical withdrawal vouchers for the generic withdrawal windows. It names the QKZX
 * vouchers pointing into the QKDA archive by QKId, their state colours, the issue fields carried
 * on each voucher, the grid columns, and the prompts shown when posting finds no periodical.
 */
#include "periodicals/withdrawal/PeriodicalWithdrawals.h"

namespace periodicals {

documents::WithdrawalKind PeriodicalWithdrawals::kind() {
  // One list serves as both the list and the query columns, so the two grids keep the same order
  // and titles.
  const QList<QPair<QString, QString>> columns = {{QStringLiteral("DJBH"), QStringLiteral("单据编号")},
                                                  {QStringLiteral("QKNAME"), QStringLiteral("期刊名称")},
                                                  {QStringLiteral("QKND"), QStringLiteral("年度")},
                                                  {QStringLiteral("QKQH"), QStringLiteral("期号")},
                                                  {QStringLiteral("QKZQH"), QStringLiteral("总期号")},
                                                  {QStringLiteral("ZXYY"), QStringLiteral("注销原因")},
                                                  {QStringLiteral("ZXSL"), QStringLiteral("注销数量")},
                                                  {QStringLiteral("ZXRQ"), QStringLiteral("注销日期")},
                                                  {QStringLiteral("JSRM"), QStringLiteral("经办人")}};
  // Reversal has its own missing-item prompt, which says 反登帐 where the posting one says 登帐.
  return {.voucherTable = QStringLiteral("QKZX"),
          .archiveTable = QStringLiteral("QKDA"),
          .itemColumn = QStringLiteral("QKId"),
          .colours = documents::StateColours::VouchersGreenOpen,
          .itemFields = {{QStringLiteral("QKCODE"), QStringLiteral("期刊编号"), QStringLiteral("Code")},
                         {QStringLiteral("QKBARCODE"), QStringLiteral("期刊条码"), QStringLiteral("BarCode")},
                         {QStringLiteral("QKNAME"), QStringLiteral("期刊名称"), QStringLiteral("Name")},
                         {QStringLiteral("QKND"), QStringLiteral("年度"), QStringLiteral("QKND")},
                         {QStringLiteral("QKQH"), QStringLiteral("期号"), QStringLiteral("QKQH")},
                         {QStringLiteral("QKZQH"), QStringLiteral("总期号"), QStringLiteral("QKZQH")}},
          .listColumns = columns,
          .queryColumns = columns,
          .noItem = QStringLiteral("没有指定期刊，不可登帐！"),
          .itemMissing = QStringLiteral("该期刊不存在，不可登帐！"),
          .itemMissingOnReversal = QStringLiteral("该期刊不存在，不可反登帐！"),
          .reversalAsksForItem = true};
}

}  // namespace periodicals
