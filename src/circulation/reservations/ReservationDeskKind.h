#pragma once

#include <QString>

#include "circulation/desk/LendingDeskKind.h"

namespace circulation {

// What tells the book reservation desk from the periodical one: the lending desk's kind (tables,
// loan rules, the loan's number series, most texts) and what reservations add to it.
struct ReservationDeskKind {
  const LendingDeskKind* lending = nullptr;
  QString numberSeries;  // TSYY / QKYY
  // Both windows say "图书" here, where the periodical lending desk says "期刊".
  QString allLentMessage;

  static const ReservationDeskKind& books();
  static const ReservationDeskKind& periodicals();
};

// Texts both reservation desks share.
namespace reservationText {
inline const QString duplicateBarCode = QStringLiteral("该条码的读者不唯一！");
inline const QString readerVanished = QStringLiteral("没有该读者！");
inline const QString selectReader = QStringLiteral("请选定读者");
inline const QString reserveDone = QStringLiteral("完成预约处理！");
inline const QString reserveFailed = QStringLiteral("预约处理失败！");
inline const QString cancelDone = QStringLiteral("完成取消预约处理！");
inline const QString cancelFailed = QStringLiteral("取消预约处理失败！");
inline const QString turnDone = QStringLiteral("完成预约转借出处理！");
inline const QString turnFailed = QStringLiteral("预约转借出处理失败！");
inline const QString commitOutcomeUnknown =
    QStringLiteral("数据库连接中断，操作可能已经完成，已重新读取预约记录，请核对！");
}  // namespace reservationText

}  // namespace circulation
