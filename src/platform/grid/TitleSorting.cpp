/*
 * Applies a title click to a grid. The click's position is mapped to the shown model column and
 * the sort-by model column, the sort state works out the keys, the model sorts, and the title
 * marks are redrawn from the updated state.
 */
#include "platform/grid/TitleSorting.h"


#include "platform/WaitCursor.h"
#include "platform/grid/DataGrid.h"
#include "platform/model/DataSetModel.h"

namespace platform {

namespace {

// Runs a click on a copy of the grid's sort state and keeps it only once the model sorted.
template <typename Click>
void sortByClick(DataGrid& grid, int position, Click click) {
  DataSetModel* model = grid.model();
  const int column = grid.modelColumnOf(position);
  const int sortColumn = grid.sortColumnOf(position);
  if (!model || column < 0 || sortColumn < 0) return;
  TitleSortState next = grid.titleSortState();
  model->setSortKeys(click(next, column, sortColumn, model->sortKeys()));
  grid.titleSortState() = next;
  // The marks are refreshed after the copy is stored, so the titles read the new arrows and tags.
  grid.refreshTitleMarks();
}

}  // namespace

void SortGridByTitle(DataGrid& grid, int position) {
  const WaitCursor cursor;
  sortByClick(grid, position, [](TitleSortState& state, int column, int sortColumn, const QList<SortKey>&) {
    return state.clickSingle(column, sortColumn);
  });
}

void SortGridByTitleList(DataGrid& grid, int position) {
  sortByClick(grid, position,
              [](TitleSortState& state, int column, int sortColumn, const QList<SortKey>& current) {
                return state.clickList(column, sortColumn, current);
              });
}

QString ReplaceSortTerm(const QString& text, const QString& oldPart, const QString& newPart) {
  if (oldPart.isEmpty()) return text;
  QString result = text;
  result.replace(oldPart, newPart);
  if (!newPart.isEmpty()) return result;
  // Only an empty newPart can leave stray commas. For a first term, "b DESC,c ASC" less "b DESC"
  // gives ",c ASC" and then "c ASC". A last term leaves a trailing comma, which is chopped.
  result.replace(QStringLiteral(",,"), QStringLiteral(","));
  if (result.endsWith(QLatin1Char(','))) result.chop(1);
  if (result.startsWith(QLatin1Char(','))) result.remove(0, 1);
  return result;
}

}  // namespace platform
