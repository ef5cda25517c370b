#pragma once

#include <QString>
#include <QStringList>
#include <QVariantHash>

namespace documents {

// Orders run through 未执行, 部分执行, 执行完成 and 强行终止; vouchers are posted or not.
enum class DocumentFamily { Order, Voucher };

// The row colours of a document list: orders, and the two schemes of the voucher lists.
enum class StateColours { Orders, VouchersPlainOpen, VouchersGreenOpen };

// What one kind of document is: its table, its number, date and operator columns, the series
// its numbers are drawn from and the list statement (every open document, and the closed ones
// dated from :minDate to :maxDate). A document window is this description plus its editors
// and, for vouchers, its posting statements.
struct DocumentKind {
  DocumentFamily family = DocumentFamily::Voucher;
  StateColours colours = StateColours::VouchersPlainOpen;
  QString table;
  QString keyColumn = QStringLiteral("Id");
  // The key is drawn at 添加 from the table's record ids rather than given by the database, so
  // rows beneath a new document (DetailList) can name it before it is saved.
  bool keyDrawn = false;
  QString numberColumn;
  QString dateColumn;
  QString operatorColumn;
  QString series;
  QString listStatement;
  QStringList dateColumns;  // calendar dates, read and written without a time of day
  QVariantHash defaults;    // what 添加 fills besides number, date, operator and state

  // The captions of the states in order: 未执行... for orders, 未登帐 and 已登帐 for vouchers.
  QStringList stateCaptions() const;
  // Whether a document in `state` may be edited: orders below 2, vouchers in 0.
  bool isEditable(int state) const;
  // "订单已执行，不可删除！" or "单据已登帐，不可删除！".
  QString deleteRefusal() const;
};

}  // namespace documents
