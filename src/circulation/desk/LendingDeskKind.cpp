/*
 * Builds each desk's description once, in a function-local static that a lambda fills on the first
 * call, so every caller gets a reference to the same object for the rest of the program. It also
 * maps a reader's state number to the message both desks show for it.
 */
#include "circulation/desk/LendingDeskKind.h"

namespace circulation {

// C++ runs this lambda only once, and that first initialisation is thread-safe. Fields not set
// here keep the struct's defaults: a loan limit of 3, one renewal, 20 fallback days and no issue
// columns.
const LendingDeskKind& bookLending() {
  static const LendingDeskKind kind = [] {
    LendingDeskKind k;
    k.archiveTable = QStringLiteral("TSDA");
    k.loanTable = QStringLiteral("TSJYJL");
    k.itemColumn = QStringLiteral("TSID");
    k.reservationTable = QStringLiteral("TSYYJL");
    k.loanDaysColumn = QStringLiteral("TSTS");
    k.loanLimitColumn = QStringLiteral("TSSL");
    k.renewalLimitColumn = QStringLiteral("TSXJCS");
    k.numberSeries = QStringLiteral("TSJY");
    // Every column carries the prefix b., so the list query this is spliced into must name the
    // archive b. The aliases are part of the result the lists read, so they must stay exactly as
    // written.
    k.listItemColumns = QStringLiteral("b.Code as TSCode, b.BarCode as TsBarCode, b.Name as TsName");
    k.defaultLoanDays = 30;
    k.duplicateBarCodeMessage = QStringLiteral("该读者不唯一！");
    k.selectItemMessage = QStringLiteral("请选定图书");
    k.allLentMessage = QStringLiteral("此图书已经全部借出！");
    k.allReservedQuestion = QStringLiteral("此图书已经全部预约，要借出吗？");
    k.limitMessagePrefix = QStringLiteral("此读者只能借阅");
    k.limitMessageSuffix = QStringLiteral("本图书！");
    k.renewDoneMessage = QStringLiteral("完成图书续借！");
    k.renewFailedMessage = QStringLiteral("图书续借处理失败！");
    k.returnDoneMessage = QStringLiteral("完成图书归还！");
    k.returnFailedMessage = QStringLiteral("图书归还处理失败！");
    k.lossDoneMessage = QStringLiteral("完成图书报失！");
    k.lossFailedMessage = QStringLiteral("图书报失处理失败！");
    k.foundDoneMessage = QStringLiteral("完成图书找回处理！");
    k.foundFailedMessage = QStringLiteral("图书找回处理失败！");
    k.itemVanishedMessage = QStringLiteral("没有该图书！");
    return k;
  }();
  return kind;
}

const LendingDeskKind& periodicalLending() {
  static const LendingDeskKind kind = [] {
    LendingDeskKind k;
    k.archiveTable = QStringLiteral("QKDA");
    k.loanTable = QStringLiteral("QKJYJL");
    k.itemColumn = QStringLiteral("QKID");
    k.reservationTable = QStringLiteral("QKYYJL");
    k.loanDaysColumn = QStringLiteral("QKTS");
    k.loanLimitColumn = QStringLiteral("QKSL");
    k.renewalLimitColumn = QStringLiteral("QKXJCS");
    k.numberSeries = QStringLiteral("QKJY");
    // These are the book desk's three columns under periodical aliases, followed by three more
    // archive columns left unaliased. hasIssueColumns, set just below, marks that they are
    // present.
    k.listItemColumns =
        QStringLiteral("b.Code as QKCode, b.BarCode as QKBarCode, b.Name as QKName, b.QKND, b.QKQH, b.QKZQH");
    k.hasIssueColumns = true;
    // This is the only number that differs from the book desk. Both desks keep the struct's
    // defaults for the loan limit, renewals and renewal fallback days.
    k.defaultLoanDays = 20;
    k.duplicateBarCodeMessage = QStringLiteral("该条码的读者不唯一！");
    k.selectItemMessage = QStringLiteral("请选定期刊");
    k.allLentMessage = QStringLiteral("此期刊已经全部借出！");
    k.allReservedQuestion = QStringLiteral("此期刊已经全部预约，要借出吗？");
    k.limitMessagePrefix = QStringLiteral("此读者只能借阅");
    k.limitMessageSuffix = QStringLiteral("本期刊！");
    k.renewDoneMessage = QStringLiteral("完成期刊续借！");
    k.renewFailedMessage = QStringLiteral("期刊续借处理失败！");
    k.returnDoneMessage = QStringLiteral("完成期刊归还！");
    k.returnFailedMessage = QStringLiteral("期刊归还处理失败！");
    k.lossDoneMessage = QStringLiteral("完成期刊报失！");
    k.lossFailedMessage = QStringLiteral("期刊报失处理失败！");
    k.foundDoneMessage = QStringLiteral("完成期刊找回处理！");
    k.foundFailedMessage = QStringLiteral("期刊找回处理失败！");
    // The periodical picker reports a vanished issue with the book desk's words.
    k.itemVanishedMessage = QStringLiteral("没有该图书！");
    return k;
  }();
  return kind;
}

namespace deskText {

// States 1 to 4 each have their own text. State 0, and any other number, falls to the default and
// gives an empty QString.
QString readerStateMessage(int state) {
  switch (state) {
    case 1:
      return QStringLiteral("该读者已经挂失！");
    case 2:
      return QStringLiteral("该读者已经暂停！");
    case 3:
      return QStringLiteral("该读者已经过期！");
    case 4:
      return QStringLiteral("该读者已经注销！");
    default:
      return {};
  }
}

}  // namespace deskText

}  // namespace circulation
