#pragma once

#include <QList>
#include <QString>

#include "platform/grid/GridColumn.h"
#include "statistics/items/ItemStatisticsKind.h"
#include "statistics/windows/StatisticsForm.h"

namespace statistics {

// The words and columns that tell the book windows of overdue loans, rankings and holdings from
// their periodical twins.
struct ItemWindowTexts {
  const ItemStatisticsKind& statement;
  QString overdueCaption;
  QString overdueTemplate;
  QString dueLabel;  // after the date box, and after the date on paper
  QString overdueHeading;
  QString rankingCaption;
  QString holdingsCaption;
  QString holdingsTemplate;
  QList<platform::GridColumn> itemColumns;   // code, barcode and name of the item
  QList<platform::GridColumn> issueColumns;  // the year and issue after them; none for books
  // The loan's item in the overdue detail: its panel fields and its columns.
  QList<PanelField> loanItemPanel;
  QList<platform::GridColumn> loanItemColumns;
};

const ItemWindowTexts& bookWindowTexts();
const ItemWindowTexts& periodicalWindowTexts();

// The items with loans due on the day chosen (today at first), each with its loans and their
// readers beside it.
StatisticsFormKind overdueForm(const ItemWindowTexts& texts);
// Every item by the times it was lent, numbered, read once when the window opens.
StatisticsFormKind rankingForm(const ItemWindowTexts& texts);
// The items and copies of each holdings location, read once when the window opens.
StatisticsFormKind holdingsForm(const ItemWindowTexts& texts);

}  // namespace statistics
