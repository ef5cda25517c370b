#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "circulation/desk/LendingDeskKind.h"
#include "platform/db/Database.h"
#include "platform/grid/GridColumn.h"
#include "shell/SystemParameters.h"

class QWidget;

namespace circulation {

class PickerForm;

// What tells the book desk's window from the periodical desk's besides the desk itself:
// captions, grid columns, the item picker, the fine rate and the panel shown first.
struct LendingDeskLook {
  enum InnerTab { LendTab = 0, RenewTab, ReturnTab, LossTab };

  const LendingDeskKind* kind = nullptr;
  QString objectName;
  QString caption;   // the window's caption and its toolbar title
  QString itemWord;  // "图书" / "期刊" in the captions of the item and its panels
  QString bookRenewalsLabel;
  QString periodicalRenewalsLabel;
  QList<platform::GridColumn> currentLoanColumns;
  QList<platform::GridColumn> lostItemColumns;
  int frozenColumns = 2;
  bool lostRowsAlternate = true;  // cream every second row of the lost-item grid
  InnerTab firstInnerTab = LendTab;
  double shell::SystemParameters::*finePerDay = nullptr;
  std::function<PickerForm&(const db::Database& database, QWidget* caller)> itemPicker;

  static const LendingDeskLook& books();
  static const LendingDeskLook& periodicals();
};

}  // namespace circulation
