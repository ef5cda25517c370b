#include "books/withdrawal/BookWithdrawals.h"

namespace books {

namespace {

documents::DocumentKind withdrawals(const QString& listStatement) {
  documents::DocumentKind kind;
  kind.family = documents::DocumentFamily::Voucher;
  kind.colours = documents::StateColours::VouchersPlainOpen;
  kind.table = QStringLiteral("TSZX");
  kind.numberColumn = QStringLiteral("DJBH");
  kind.dateColumn = QStringLiteral("ZXRQ");
  kind.operatorColumn = QStringLiteral("JSRM");
  kind.series = QStringLiteral("TSZX");
  kind.listStatement = listStatement;
  kind.dateColumns = {QStringLiteral("ZXRQ")};
  return kind;
}

}  // namespace

documents::DocumentKind BookWithdrawals::withdrawalWindow() {
  documents::DocumentKind kind = withdrawals(
      QStringLiteral("SELECT * FROM TSZX WHERE State=0 OR (State>0 AND ZXRQ>=:minDate AND ZXRQ<=:maxDate) "
                     "ORDER BY DJBH"));
  kind.defaults = {{QStringLiteral("TSId"), -1}};
  return kind;
}

documents::DocumentKind BookWithdrawals::queryWindow() {
  return withdrawals(
      QStringLiteral("SELECT a.*, b.Name AS TSName FROM TSZX a, TSDA b WHERE a.TSId=b.Id AND "
                     "(a.State=0 OR (a.State>0 AND a.ZXRQ>=:minDate AND a.ZXRQ<=:maxDate)) ORDER BY a.DJBH"));
}

QList<QPair<QString, QString>> BookWithdrawals::listColumns() {
  return {{QStringLiteral("DJBH"), QStringLiteral("单据编号")},
          {QStringLiteral("TsCode"), QStringLiteral("图书编号")},
          {QStringLiteral("TSName"), QStringLiteral("图书名称")},
          {QStringLiteral("TsBarCode"), QStringLiteral("图书条码")},
          {QStringLiteral("ZXYY"), QStringLiteral("注销原因")},
          {QStringLiteral("ZXSL"), QStringLiteral("注销数量")},
          {QStringLiteral("ZXRQ"), QStringLiteral("注销日期")},
          {QStringLiteral("JSRM"), QStringLiteral("经办人")}};
}

QList<QPair<QString, QString>> BookWithdrawals::queryColumns() {
  return {{QStringLiteral("DJBH"), QStringLiteral("单据编号")},
          {QStringLiteral("TSName"), QStringLiteral("图书名称")},
          {QStringLiteral("ZXYY"), QStringLiteral("注销原因")},
          {QStringLiteral("ZXSL"), QStringLiteral("注销数量")},
          {QStringLiteral("ZXRQ"), QStringLiteral("注销日期")},
          {QStringLiteral("JSRM"), QStringLiteral("经办人")}};
}

}  // namespace books
