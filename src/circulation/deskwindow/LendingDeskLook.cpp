/*
 * Builds the two fixed looks of the lending desk window, one for books and one for periodicals,
 * each made on first call and kept in a function-local static. Their grid column lists are
 * assembled from three parts. A shared leading part and a shared trailing part surround a middle
 * part that differs between the current-loan grid and the lost-item grid. The `issues` flag picks
 * the periodical fields (QK names, year and issue numbers) over the book fields (TS names) in the
 * leading and trailing parts.
 */
#include "circulation/deskwindow/LendingDeskLook.h"

#include "circulation/pickers/TChooseBookForm.h"
#include "circulation/pickers/TChooseQKForm.h"

namespace circulation {

namespace {

using platform::GridColumn;

// Display format given to the two money columns, JYYJ and SHPC, in both grids.
const QString kMoney = QStringLiteral("0.##");

// Turns a Latin-1 field name into a grid column, leaving alignment and sort field at their
// defaults; an empty `format` leaves the column without a display format.
GridColumn column(const char* field, const QString& title, const QString& format = {}) {
  return GridColumn{.field = QLatin1String(field), .title = title, .displayFormat = format};
}

// The columns both grids start with: when lent and which item.
QList<GridColumn> leadingColumns(bool issues) {
  // Books lead with two columns, periodicals with five: after the date, the issue's name, then
  // year, issue number and total issue number.
  if (!issues)
    return {column("JYRQ", QStringLiteral("借阅日期")), column("TsName", QStringLiteral("图书名称"))};
  return {column("JYRQ", QStringLiteral("借阅日期")), column("QKName", QStringLiteral("期刊名称")),
          column("QKND", QStringLiteral("年度")), column("QKQH", QStringLiteral("期号")),
          column("QKZQH", QStringLiteral("总期号"))};
}

// Both kinds close with three columns: the record Code, then the item's code and barcode, TS
// fields for books and QK fields for periodicals.
QList<GridColumn> trailingColumns(bool issues) {
  if (!issues)
    return {column("Code", QStringLiteral("记录编号")), column("TSCode", QStringLiteral("图书编号")),
            column("TsBarCode", QStringLiteral("图书条码"))};
  return {column("Code", QStringLiteral("记录编号")), column("QKCode", QStringLiteral("期刊编号")),
          column("QKBarCode", QStringLiteral("期刊条码"))};
}

// Leading columns, then deposit, handler and due date, then the YQ columns (count, date, handler),
// then the trailing ones. That makes 2+6+3 = 11 columns for books and 5+6+3 = 14 for periodicals.
QList<GridColumn> currentLoanGrid(bool issues) {
  return leadingColumns(issues) + QList<GridColumn>{column("JYYJ", QStringLiteral("借阅押金"), kMoney),
                                                    column("JYJBR", QStringLiteral("借阅经办人")),
                                                    column("YHRQ", QStringLiteral("应还日期")),
                                                    column("YQCS", QStringLiteral("延期次数")),
                                                    column("YQRQ", QStringLiteral("延期日期")),
                                                    column("YQJBR", QStringLiteral("延期经办"))} +
         trailingColumns(issues);
}

// Shares its first three middle columns with the current-loan grid, then puts GHRQ, SHPC and GHJBR
// where the YQ columns stood, so both grids have the same column count for the same kind.
QList<GridColumn> lostItemGrid(bool issues) {
  return leadingColumns(issues) + QList<GridColumn>{column("JYYJ", QStringLiteral("借阅押金"), kMoney),
                                                    column("JYJBR", QStringLiteral("借阅经办人")),
                                                    column("YHRQ", QStringLiteral("应还日期")),
                                                    column("GHRQ", QStringLiteral("报失日期")),
                                                    column("SHPC", QStringLiteral("丢失赔偿"), kMoney),
                                                    column("GHJBR", QStringLiteral("报失经办"))} +
         trailingColumns(issues);
}

}  // namespace

const LendingDeskLook& LendingDeskLook::books() {
  // An immediately invoked lambda fills the static, so the look is built once on first call and
  // every later call returns a reference to that same object.
  static const LendingDeskLook look = [] {
    LendingDeskLook l;
    l.kind = &bookLending();
    l.objectName = QStringLiteral("TSJYGLForm");
    l.caption = QStringLiteral("图书借阅管理");
    l.itemWord = QStringLiteral("图书");
    l.bookRenewalsLabel = QStringLiteral("图书可续次数");
    l.periodicalRenewalsLabel = QStringLiteral("期刊可续次数");
    l.currentLoanColumns = currentLoanGrid(false);
    l.lostItemColumns = lostItemGrid(false);
    l.frozenColumns = 2;
    l.lostRowsAlternate = true;
    l.firstInnerTab = LendTab;
    // A pointer to member, so the desk reads the rate from whichever SystemParameters object it
    // holds; books use the book fine rate.
    l.finePerDay = &shell::SystemParameters::BookFinePerDay;
    // Wraps the static instance function, so every book desk gets the one kept book picker rather
    // than a new dialog.
    l.itemPicker = &TChooseBookForm::instance;
    return l;
  }();
  return look;
}

const LendingDeskLook& LendingDeskLook::periodicals() {
  // Built the same way as books(); it differs in item word, renewal labels, periodical columns,
  // four frozen columns, plain lost-item rows, the loss panel shown first, the periodical fine
  // rate and the periodical picker.
  static const LendingDeskLook look = [] {
    LendingDeskLook l;
    l.kind = &periodicalLending();
    l.objectName = QStringLiteral("QKJYGLForm");
    l.caption = QStringLiteral("期刊借阅管理");
    l.itemWord = QStringLiteral("期刊");
    l.bookRenewalsLabel = QStringLiteral("图书可续借次数");
    l.periodicalRenewalsLabel = QStringLiteral("期刊可续借次数");
    l.currentLoanColumns = currentLoanGrid(true);
    l.lostItemColumns = lostItemGrid(true);
    l.frozenColumns = 4;
    l.lostRowsAlternate = false;
    l.firstInnerTab = LossTab;
    l.finePerDay = &shell::SystemParameters::PeriodicalFinePerDay;
    l.itemPicker = &TChooseQKForm::instance;
    return l;
  }();
  return look;
}

}  // namespace circulation
