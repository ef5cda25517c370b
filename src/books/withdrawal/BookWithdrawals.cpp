/*
 * Describes book withdrawal vouchers for the shared withdrawal windows. Vouchers in TSZX name a
 * book of the archive TSDA by TSId. The three item fields map the voucher columns TSName, TsCode
 * and TsBarCode to the book's Name, Code and BarCode. The list and query grids use different
 * column sets. The three messages are the refusals given when there is no book or the book is
 * missing at posting or reversal.
 */
#include "books/withdrawal/BookWithdrawals.h"

namespace books {

// The query grid leaves out the book code and barcode that the editing grid shows.
documents::WithdrawalKind BookWithdrawals::kind() {
  return {
      .voucherTable = QStringLiteral("TSZX"),
      .archiveTable = QStringLiteral("TSDA"),
      .itemColumn = QStringLiteral("TSId"),
      .colours = documents::StateColours::VouchersPlainOpen,
      .itemFields = {{QStringLiteral("TSName"), QStringLiteral("图书名称"), QStringLiteral("Name")},
                     {QStringLiteral("TsCode"), QStringLiteral("图书编号"), QStringLiteral("Code")},
                     {QStringLiteral("TsBarCode"), QStringLiteral("图书条码"), QStringLiteral("BarCode")}},
      .listColumns = {{QStringLiteral("DJBH"), QStringLiteral("单据编号")},
                      {QStringLiteral("TsCode"), QStringLiteral("图书编号")},
                      {QStringLiteral("TSName"), QStringLiteral("图书名称")},
                      {QStringLiteral("TsBarCode"), QStringLiteral("图书条码")},
                      {QStringLiteral("ZXYY"), QStringLiteral("注销原因")},
                      {QStringLiteral("ZXSL"), QStringLiteral("注销数量")},
                      {QStringLiteral("ZXRQ"), QStringLiteral("注销日期")},
                      {QStringLiteral("JSRM"), QStringLiteral("经办人")}},
      .queryColumns = {{QStringLiteral("DJBH"), QStringLiteral("单据编号")},
                       {QStringLiteral("TSName"), QStringLiteral("图书名称")},
                       {QStringLiteral("ZXYY"), QStringLiteral("注销原因")},
                       {QStringLiteral("ZXSL"), QStringLiteral("注销数量")},
                       {QStringLiteral("ZXRQ"), QStringLiteral("注销日期")},
                       {QStringLiteral("JSRM"), QStringLiteral("经办人")}},
      .noItem = QStringLiteral("没有指定图书，不可登帐！"),
      .itemMissing = QStringLiteral("该图书不存在，不可登帐！"),
      .itemMissingOnReversal = QStringLiteral("该图书不存在，不可反登帐！"),
      .reversalAsksForItem = false};
}

}  // namespace books
