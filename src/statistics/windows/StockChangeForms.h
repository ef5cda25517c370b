#pragma once

#include <QList>
#include <QString>

#include "platform/grid/GridColumn.h"
#include "statistics/stockchanges/StockChangeKind.h"
#include "statistics/windows/StatisticsForm.h"

namespace statistics {

// What an increase or decrease window shows of its items besides the location, the
// "合        计" under the barcode and the number of rows under the name.
struct StockChangeLook {
  QString caption;
  QString templateFile;
  QString codeTitle;  // "图书编号", "期刊编号", "期刊号"
  QString itemWord;   // "图书" or "期刊": the barcode's and the name's titles begin with it
  QList<platform::GridColumn> itemColumns;  // after the name
};

// A column of a statistics list; `footer` as the grid shows it.
platform::GridColumn statisticsColumn(const QString& field, const QString& title,
                                      platform::ColumnFooter footer = platform::ColumnFooter());

// The increase statement of `kind`: location chooser, period, 查找 and 设置 on its list.
StatisticsFormKind increaseForm(const StockChangeLook& look, const StockChangeKind& kind);
// The decrease statement of `kind`: a period, no location.
StatisticsFormKind decreaseForm(const StockChangeLook& look, const StockChangeKind& kind);

}  // namespace statistics
