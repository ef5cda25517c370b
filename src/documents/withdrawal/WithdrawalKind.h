#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "documents/DocumentKind.h"

namespace documents {

// A column a withdrawal voucher shows of the item it names, found by the voucher's item id:
// the voucher's field, its label, and the archive's column it shows.
struct WithdrawalItemField {
  QString field;
  QString label;
  QString archiveColumn;
};

// One kind of withdrawal voucher (books or periodicals): the voucher table naming one archive
// row by its id with the number of copies withdrawn (ZXSL), what the windows show of that row,
// and the messages that name the kind of item. Everything else is the same for every kind.
struct WithdrawalKind {
  QString voucherTable;  // "TSZX"; also the series of its numbers
  QString archiveTable;  // "TSDA"
  QString itemColumn;    // "TSId": the archive row's Id, -1 until one is chosen
  StateColours colours = StateColours::VouchersPlainOpen;
  // What the vouchers show of their item; the archive columns "Name", "BarCode" and "Code"
  // are among them (the picker's box and the two typed look-ups).
  QList<WithdrawalItemField> itemFields;
  // The window's list and its query twin's: field and title.
  QList<QPair<QString, QString>> listColumns;
  QList<QPair<QString, QString>> queryColumns;

  QString noItem;                 // "没有指定图书，不可登帐！"
  QString itemMissing;            // "该图书不存在，不可登帐！"
  QString itemMissingOnReversal;  // "该图书不存在，不可反登帐！"
  // Whether 反登帐 of a voucher naming no item answers `noItem` before looking for it.
  bool reversalAsksForItem = false;

  // The withdrawal window's vouchers: every open one and the posted ones of the period; 添加
  // draws from the series of the voucher table and names no item yet.
  DocumentKind windowKind() const;
  // The twin's: the same vouchers whose item is still in the archive, with the item's fields.
  DocumentKind queryKind() const;
  // The voucher field showing the item's archive column ("BarCode" → "TsBarCode"); empty when
  // the vouchers do not show it.
  QString fieldShowing(const QString& archiveColumn) const;
};

}  // namespace documents
