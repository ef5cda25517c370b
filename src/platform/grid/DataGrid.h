#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/grid/ColourLegend.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/TitleSortState.h"

class QScrollBar;

namespace platform {

class DataSetModel;
class GridFooterBar;
class GridPresentationModel;
class GridTableView;

// The list grid of a window over a data set model: columns the window describes (titles,
// widths, order, visibility, number formats, footers), title-click sorting, frozen leading
// columns, a filter row, row colours with their legend, and a current row others follow.
// Column positions count the grid's columns in their present order, hidden ones included.
class DataGrid : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)

 public:
  enum class TitleSort { None, SingleColumn, SortList };  // SortGridByTitle, SortGridByTitleList
  using RowColourRule = std::function<QColor(int row)>;

  explicit DataGrid(QWidget* parent = nullptr);
  ~DataGrid() override;

  // The grid's current row and the model's stay one, whichever of the two moves.
  void setModel(DataSetModel* model);
  DataSetModel* model() const { return model_; }

  // Columns: without a call, every field of the model in its order.
  void setColumns(const QList<GridColumn>& columns);
  QList<GridColumn> columns() const;
  int columnCount() const { return int(columns_.size()); }
  GridColumn column(int position) const;
  int positionOf(const QString& field) const;
  int modelColumnOf(int position) const;
  // The model column a click on the column's title sorts by; -1 when it cannot sort (a
  // picture, a computed column without a key, a look-up on several key fields).
  int sortColumnOf(int position) const;

  // The bare title, without a sort mark; and the caption as shown.
  QString columnTitle(int position) const;
  QString columnCaption(int position) const;
  void setColumnTitle(int position, const QString& title);
  bool isColumnVisible(int position) const;
  void setColumnVisible(int position, bool visible);
  int columnWidth(int position) const;
  void setColumnWidth(int position, int width);
  void moveColumn(int from, int to);
  void setDisplayFormat(int position, const QString& format);
  void setColumnFooter(int position, const ColumnFooter& footer);

  // The leading columns that stay in place when the others scroll sideways.
  void setFrozenColumnCount(int count);
  int frozenColumnCount() const { return frozenCount_; }

  // Filter row: a text box under each shown title. While the row is shown, a row of the list
  // shows only when the text of every filled box is found in its cell as the data set writes
  // it (numbers and dates included), letter case aside; blanks around a typed text do not
  // count, and an empty cell holds no text. A hidden column's text is kept but does not narrow
  // the rows; hiding the filter row shows every row and keeps the texts for the next time.
  void setFilterRowVisible(bool visible);
  bool filterRowVisible() const { return filterRowVisible_; }
  void setFilterText(int position, const QString& text);
  QString filterText(int position) const;

  void setTitleSort(TitleSort behaviour);
  TitleSort titleSort() const { return titleSort_; }
  // Grids whose arrows do not move on title clicks sort descending on every click.
  void setMovesSortArrows(bool moves);
  TitleSortState& titleSortState() { return sortState_; }
  const TitleSortState& titleSortState() const { return sortState_; }
  // Re-reads the sort marks into titles, arrows and text colours.
  void refreshTitleMarks();

  void setRowColourRule(RowColourRule rule);
  void setLegend(const QList<ColourLegend::Entry>& entries);
  ColourLegend* legend() const { return legend_; }

  bool hasFooter() const;
  QString footerText(int position) const;
  QVariant footerValue(int position) const;

  // Shown columns in order, with what a printout or an export needs.
  QList<VisibleColumn> visibleColumns() const;
  // The text a cell shows (formatted as in the grid).
  QString cellText(int row, int position) const;

  int currentRow() const;
  void setCurrentRow(int row);
  // The operator goes on typing in the current row at the column of `field` (the first shown
  // column when that one is not shown): its cell becomes current and the grid takes the focus.
  void typeInCurrentRow(const QString& field);

  // A grid starts read-only. An editable grid opens the cell's editor as a person expects:
  // double click, F2 or typing into the cell; check boxes turn over by click and space bar.
  // Which cells take input is the model's to say.
  void setReadOnly(bool readOnly);
  bool isReadOnly() const { return readOnly_; }
  // Writes back what an open cell editor holds and closes it, as leaving the cell would; false
  // when the value was refused (the editor stays open with it).
  bool postOpenEditor();

  GridTableView* view() const { return view_; }
  GridPresentationModel* presentation() const { return presentation_; }

 signals:
  void currentRowChanged(int row);
  // A click on a title button (a column that sorts), before the grid sorts.
  void titleClicked(int position);
  // A double click on a row, frozen columns included.
  void rowDoubleClicked(int row);

 private:
  struct Column {
    GridColumn definition;
    int modelColumn = -1;
    QString filter;
  };

  void resolveColumns();
  void applyColumns();
  void applyLook(int position);
  void applyFrozen();
  void applyFilters();
  void onTitleClicked(int modelColumn);
  void onFilterEdited(int modelColumn, const QString& text);
  void modelReset();
  void rowsChanged();
  void keepACurrentRow();
  // The model column of the first column shown; -1: none.
  int firstShownColumn() const;
  void syncScrollBar();
  int positionOfModelColumn(int modelColumn) const;
  bool validPosition(int position) const { return position >= 0 && position < columns_.size(); }

  QPointer<DataSetModel> model_;
  GridPresentationModel* presentation_;
  GridTableView* view_;
  GridFooterBar* footer_;
  QScrollBar* scrollBar_;
  ColourLegend* legend_;
  QList<Column> columns_;
  bool columnsGiven_ = false;
  int frozenCount_ = 0;
  bool filterRowVisible_ = false;
  TitleSort titleSort_ = TitleSort::None;
  bool readOnly_ = true;
  TitleSortState sortState_;
  mutable QHash<int, QString> footerCache_;  // by position
  mutable bool footerStale_ = true;
};

}  // namespace platform
