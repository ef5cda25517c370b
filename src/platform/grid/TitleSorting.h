#pragma once

#include <QString>

namespace platform {

class DataGrid;

// Title-click sorting of list grids. Both leave the grid unchanged when the column cannot
// sort (no model, no such field, a look-up on several key fields).

// One column alone, descending first, then ascending and descending in turn as the title's
// arrow shows; the new sort replaces any earlier one.
void SortGridByTitle(DataGrid& grid, int position);
// Adds the column to the sort list; each click moves it on ascending, descending, unsorted.
void SortGridByTitleList(DataGrid& grid, int position);

// Replaces every occurrence of oldPart in a sort text; with an empty newPart it also tidies
// the commas the removed term leaves ("a ASC,b DESC,c ASC" less "b DESC" is "a ASC,c ASC").
QString ReplaceSortTerm(const QString& text, const QString& oldPart, const QString& newPart);

}  // namespace platform
