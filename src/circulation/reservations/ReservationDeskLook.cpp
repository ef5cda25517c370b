/*
 * Describes the book and periodical reservation windows, each built once in a function-local
 * static by an immediately called lambda. Both share one list layout and differ in item columns,
 * frozen columns, captions and the item picker.
 */
#include "circulation/reservations/ReservationDeskLook.h"

#include "circulation/pickers/TChooseBookForm.h"
#include "circulation/pickers/TChooseQKForm.h"

namespace circulation {

namespace {

using platform::GridColumn;

// Gives a grid column only its field and title, with every other member left at its default.
GridColumn column(const char* field, const QString& title) {
  return GridColumn{.field = QLatin1String(field), .title = title};
}

// The reader and the item lead, the dates and the codes follow.
QList<GridColumn> listColumns(const QList<GridColumn>& itemName, const QList<GridColumn>& itemCodes) {
  // For books the list reads reader name, title, planned and reservation dates, reader code and
  // bar code, item code and bar code, then handler and record code.
  return QList<GridColumn>{column("DzName", QStringLiteral("读者姓名"))} + itemName +
         QList<GridColumn>{
             column("JYRQ", QStringLiteral("预借日期")), column("YYRQ", QStringLiteral("预约日期")),
             column("DZCode", QStringLiteral("读者编号")), column("DZBarCode", QStringLiteral("读者条码"))} +
         itemCodes +
         QList<GridColumn>{column("YYJBR", QStringLiteral("预约经办")),
                           column("Code", QStringLiteral("记录编号"))};
}

}  // namespace

const ReservationDeskLook& ReservationDeskLook::books() {
  static const ReservationDeskLook look = [] {
    ReservationDeskLook l;
    l.kind = &ReservationDeskKind::books();
    l.objectName = QStringLiteral("TSYYGLForm");
    l.caption = QStringLiteral("图书预约管理");
    l.itemWord = QStringLiteral("图书");
    l.columns = listColumns(
        {column("TsName", QStringLiteral("图书名称"))},
        {column("TSCode", QStringLiteral("图书编号")), column("TsBarCode", QStringLiteral("图书条码"))});
    // Freezes the first two columns, reader name and book title.
    l.frozenColumns = 2;
    l.itemPicker = &TChooseBookForm::instance;
    return l;
  }();
  return look;
}

const ReservationDeskLook& ReservationDeskLook::periodicals() {
  static const ReservationDeskLook look = [] {
    ReservationDeskLook l;
    l.kind = &ReservationDeskKind::periodicals();
    l.objectName = QStringLiteral("QKYYGLForm");
    l.caption = QStringLiteral("期刊预约管理");
    l.itemWord = QStringLiteral("期刊");
    l.columns = listColumns(
        {column("QKName", QStringLiteral("期刊名称")), column("QKND", QStringLiteral("年度")),
         column("QKQH", QStringLiteral("期号")), column("QKZQH", QStringLiteral("总期号"))},
        {column("QKCode", QStringLiteral("期刊编号")), column("QKBarCode", QStringLiteral("期刊条码"))});
    // Freezes reader name and the periodical's name, year and issue, the first four columns.
    l.frozenColumns = 4;
    l.itemPicker = &TChooseQKForm::instance;
    return l;
  }();
  return look;
}

}  // namespace circulation
