#pragma once

#include <QString>

namespace circulation {

// What tells the book desk from the periodical desk: tables, columns, defaults and the texts,
// which differ between the two irregularly and are kept here exactly as each desk shows them.
struct LendingDeskKind {
  QString archiveTable;        // TSDA / QKDA
  QString loanTable;           // TSJYJL / QKJYJL
  QString itemColumn;          // TSID / QKID
  QString reservationTable;    // TSYYJL / QKYYJL
  QString loanDaysColumn;      // TSTS / QKTS
  QString loanLimitColumn;     // TSSL / QKSL
  QString renewalLimitColumn;  // TSXJCS / QKXJCS
  QString numberSeries;        // TSJY / QKJY
  // The archive columns the loan lists add to each loan, with their aliases.
  QString listItemColumns;
  // Periodical issues carry a year and an issue number shown beside the item.
  bool hasIssueColumns = false;

  // A category rule left empty reads as these.
  int defaultLoanDays = 30;
  int defaultLoanLimit = 3;
  int defaultRenewals = 1;
  // A renewal whose date box holds no date runs this many days from today.
  int renewalFallbackDays = 20;

  QString duplicateBarCodeMessage;
  QString selectItemMessage;
  QString allLentMessage;
  QString allReservedQuestion;
  QString limitMessagePrefix;
  QString limitMessageSuffix;
  QString renewDoneMessage;
  QString renewFailedMessage;
  QString returnDoneMessage;
  QString returnFailedMessage;
  QString lossDoneMessage;
  QString lossFailedMessage;
  QString foundDoneMessage;
  QString foundFailedMessage;
  QString itemVanishedMessage;
};

const LendingDeskKind& bookLending();
const LendingDeskKind& periodicalLending();

// Texts both desks share.
namespace deskText {
QString readerStateMessage(int state);  // empty for states without a message
inline const QString duplicateCode = QStringLiteral("该编号的读者不唯一！");
inline const QString lendDone = QStringLiteral("完成借阅处理！");
inline const QString lendFailed = QStringLiteral("借阅处理失败！");
inline const QString tooManyRenewals = QStringLiteral("已经超过续借次数！");
inline const QString commitOutcomeUnknown =
    QStringLiteral("数据库连接中断，操作可能已经完成，已重新读取借阅记录，请核对！");
inline const QString questionTitle = QStringLiteral("提示信息");
}  // namespace deskText

}  // namespace circulation
