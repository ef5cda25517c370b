#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "circulation/reservations/ReservationDeskKind.h"
#include "platform/db/Database.h"
#include "platform/grid/GridColumn.h"

class QWidget;

namespace circulation {

class PickerForm;

// What tells the book reservation window from the periodical one besides the desk itself:
// captions, the list's columns and the item picker.
struct ReservationDeskLook {
  const ReservationDeskKind* kind = nullptr;
  QString objectName;
  QString caption;   // the window's caption and its toolbar title
  QString itemWord;  // "图书" / "期刊" in the captions of the item and its panels
  QList<platform::GridColumn> columns;
  int frozenColumns = 2;
  std::function<PickerForm&(const db::Database& database, QWidget* caller)> itemPicker;

  static const ReservationDeskLook& books();
  static const ReservationDeskLook& periodicals();
};

}  // namespace circulation
